#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The fresh-machine test: the README's two commands, exactly as written, in a
# new minimal Debian 12 root (debootstrap --variant=minbase, plus git) into
# which the repository's committed tree is cloned.
#
#   sudo bash scripts/check-fresh.sh [--all | --user] [--keep] [--help]
#
# With no option, as root in the fresh root: `bash scripts/play.sh` until the
# game's window is on the X server (an Xvfb of this machine whose socket is
# shared into the root, as a player's desktop would be), then the game is
# ended; then `bash scripts/test.sh`.
# --user: in another fresh root, as a user without sudo: the test command
# must fail printing exactly one `apt-get install` line; that line is run as
# root, and then the test command as the user must pass.
# --all: both, the root case first.
# --keep: keep each root (under build-fresh/) instead of removing it.
#
# Needs root and a Debian mirror (DEBIAN_MIRROR, see common.sh). The base
# root is made once and kept as build-fresh/bookworm-minbase-git.tar (delete
# it to make it again); the packages the roots download are kept in
# build-fresh/archives. Each root itself is new on every run. The logs of
# the commands are left in build-fresh/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cases=(root)
keep=0
for arg in "$@"; do
    case $arg in
        --all) cases=(root user) ;;
        --user) cases=(user) ;;
        --keep) keep=1 ;;
        -h | --help) sed -n '5,19s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
        *) sed -n '5,19s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
    esac
done
[ "$(id -u)" -eq 0 ] || { echo "check-fresh.sh needs root (debootstrap, chroot, mount)" >&2; exit 1; }

# The mounts made for the roots live in a mount namespace of this script's
# own: none of them can outlive it, whatever happens.
if [ "${KUBARO_FRESH_NS:-}" != 1 ]; then
    bash "$root_dir/scripts/deps.sh" debootstrap git xvfb xdotool x11-utils
    KUBARO_FRESH_NS=1 exec unshare --mount --propagation private bash "${BASH_SOURCE[0]}" "$@"
fi

# Titles are Russian; the X tools of this machine need a UTF-8 locale.
export LC_ALL=C.UTF-8
cache=$root_dir/build-fresh
mkdir -p "$cache/archives/partial"
base=$cache/bookworm-minbase-git.tar
if [ ! -f "$base" ]; then
    echo "== debootstrap: the base root (kept as ${base#"$root_dir"/})"
    made=$(mktemp -d "$cache/base.XXXXXX")
    make_debian_root "$made/root" --include=git
    tar -C "$made/root" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf --one-file-system "$made"
fi

fresh=
mounts=()
xvfb_pid=
x_dir=

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# open_root: a new root from the base, with /proc, /sys, /dev, /dev/pts and
# /dev/shm, and the packages' download cache. The root is a mount of its
# own, as / is on a machine: the tests that make a mount namespace of their
# own (as root) need / to be a mount point.
open_root() {
    fresh=$(realpath "$(mktemp -d "$cache/root.XXXXXX")")
    chmod 755 "$fresh"
    tar -C "$fresh" -xf "$base"
    mount_in "" --bind "$fresh"
    mount_in /proc -t proc proc
    mount_in /sys -t sysfs sysfs
    mount_in /dev --bind /dev
    mount_in /dev/pts --bind /dev/pts
    mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs
    mount_in /var/cache/apt/archives --bind "$cache/archives"
    echo "== a fresh Debian 12 root: ${fresh#"$root_dir"/}"
}

# mount_in PATH MOUNT-ARGUMENTS...: mounts on PATH inside the root.
mount_in() {
    local target=$fresh$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}

# unmount_last: undoes the last mount.
unmount_last() {
    local last=${mounts[-1]}
    umount "$last" 2>/dev/null || umount -l "$last"
    unset 'mounts[-1]'
}

# close_root: ends whatever still runs in the root, unmounts all, and
# removes the root unless --keep, or unless something is still mounted in it.
close_root() {
    [ -n "$fresh" ] || return 0
    local proc
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$fresh" ]; then kill -9 "${proc#/proc/}" 2>/dev/null || true; fi
    done
    while [ ${#mounts[@]} -gt 0 ]; do unmount_last || break; done
    if awk -v root="$fresh" 'index($5, root) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
        echo "still mounted in $fresh; it is left as it is" >&2
    elif [ "$keep" = 1 ]; then
        echo "kept: $fresh"
    else
        rm -rf --one-file-system "$fresh"
    fi
    fresh=
}

cleanup() {
    close_root
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    [ -z "$x_dir" ] || rm -rf "$x_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# as USER COMMAND: runs COMMAND with bash in the clone, as USER logged in on
# the root, with DISPLAY when an X server is shared.
as() {
    local user=$1 home path run
    home=$(chroot "$fresh" getent passwd "$user" | cut -d: -f6)
    if [ "$user" = root ]; then
        path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        run=()
    else
        path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
        run=(setpriv --reuid="$user" --regid="$user" --init-groups)
    fi
    chroot "$fresh" "${run[@]}" env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
        PATH="$path" TERM=dumb ${DISPLAY:+DISPLAY="$DISPLAY"} bash -c "cd && cd kubaro && $2"
}

# clone_for USER: the repository, as committed, cloned into USER's home.
clone_for() {
    local home
    home=$(chroot "$fresh" getent passwd "$1" | cut -d: -f6)
    git clone -q "$root_dir" "$fresh$home/kubaro"
    echo "cloned $(git -C "$fresh$home/kubaro" log -1 --format='%h %s')"
    chroot "$fresh" chown -R "$1:" "$home/kubaro"
}

# run_logged NAME USER COMMAND: runs COMMAND as USER, its output shown and
# kept in build-fresh/NAME.log; prints the time it took.
run_logged() {
    local name=$1 start status
    start=$(date +%s)
    set +e
    as "$2" "$3" 2>&1 | tee "$cache/$name.log" | sed -u 's/^/    /'
    status=${PIPESTATUS[0]}
    set -e
    echo "($2: $3: exit $status, $(($(date +%s) - start)) s)"
    return "$status"
}

# title_of WINDOW: the window's _NET_WM_NAME.
title_of() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' \
        | sed 's/\\"/"/g'
}

root_case() {
    open_root
    clone_for root

    echo "== as root: bash scripts/play.sh, under an X server of this machine"
    x_dir=$(mktemp -d)
    source "$root_dir/scripts/xvfb.sh"
    start_xvfb "$x_dir"
    mount_in /tmp/.X11-unix --bind /tmp/.X11-unix
    local start play_pid win="" game_pid id
    start=$(date +%s)
    # What play.sh says is shown as it comes, and kept in build-fresh/play.log.
    as root "bash scripts/play.sh" > >(tee "$cache/play.log" | sed -u 's/^/    /') 2>&1 &
    play_pid=$!
    # The packages are installed and the game built first: that takes minutes.
    while [ -z "$win" ]; do
        kill -0 "$play_pid" 2>/dev/null || fail "play.sh ended before a window showed"
        [ $(($(date +%s) - start)) -lt 1200 ] || fail "no window in 20 minutes"
        sleep 1
        for id in $(xdotool search --onlyvisible --name 'Kubaro' 2>/dev/null); do
            if [ "$(title_of "$id")" = 'Игра "Kubaro"' ]; then win=$id; break; fi
        done
    done
    xwininfo -id "$win" | grep -q 'Map State: IsViewable' || fail "the window is not mapped"
    echo "the game's window is mapped, titled $(title_of "$win"), after $(($(date +%s) - start)) s"
    game_pid=$(xdotool getwindowpid "$win")
    [ "$(readlink "/proc/$game_pid/root")" = "$fresh" ] || fail "the window is not the root's game"
    kill -TERM "$game_pid"
    wait "$play_pid" || fail "the game did not end cleanly"
    echo "the game ended"
    unmount_last
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    unset DISPLAY

    echo "== as root: bash scripts/test.sh"
    run_logged test-root root "bash scripts/test.sh" || fail "the test command failed as root"
    close_root
}

user_case() {
    open_root
    chroot "$fresh" useradd --create-home --shell /bin/bash player
    chroot "$fresh" sh -c 'command -v sudo' >/dev/null && fail "the root has sudo"
    clone_for player

    echo "== as a user without sudo: bash scripts/test.sh, which must ask for packages"
    if run_logged test-user-first player "bash scripts/test.sh"; then
        fail "the test command passed without its packages"
    fi
    local lines
    lines=$(grep -E '^ *apt-get install ' "$cache/test-user-first.log" || true)
    { [ -n "$lines" ] && [ "$(wc -l <<<"$lines")" -eq 1 ]; } \
        || fail "the test command printed $(grep -c . <<<"$lines") apt-get install lines, not one"
    local line=${lines#"${lines%%[! ]*}"}

    echo "== as root: $line"
    local start
    start=$(date +%s)
    # The administrator answers apt-get's question with yes.
    chroot "$fresh" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive \
        sh -c "$line" >"$cache/apt-user.log" 2>&1 < <(yes) \
        || { cat "$cache/apt-user.log"; fail "the printed apt-get line failed as root"; }
    echo "(installed, $(($(date +%s) - start)) s)"

    echo "== as the user again: bash scripts/test.sh"
    run_logged test-user player "bash scripts/test.sh" || fail "the test command failed as the user"
    close_root
}

for case in "${cases[@]}"; do
    "${case}_case"
done
echo "fresh-machine test (${cases[*]}): ok"
