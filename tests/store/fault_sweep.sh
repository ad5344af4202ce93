#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Every write of the store with a fault at each of its I/O calls in turn: an
# error (EIO, and ENOSPC for a write), then a SIGKILL, injected by strace at
# the Nth call of each system call the write makes. After each, the store is
# byte for byte the old one or the new one (the old one whenever the write
# said it failed, the new one whenever it said it was done), and the next
# start and the next records update work and keep what the store held.
#   fault_sweep.sh STORE_DRIVER [WRITE [K/N [LAYOUT]]]
# WRITE is one of the writes below, by default all of them; K/N sweeps the
# K-th of N equal shares of its faults (every N-th fault, from the K-th).
# LAYOUT is how the store is reached: "plain" (the default), "link" (the
# store file is a relative link into another folder), "linked-folder" (the
# store's folder is a link) or "foreign-damaged" (the store is a damaged
# file of root's in the folder of the user the driver then runs as, which
# needs root; the damaged file must end kept aside).
# The suite runs each write, or each share of a long one, as a test of its
# own, so that they run side by side.
set -euo pipefail
driver=$1
writes=(first-start setting save load records records-window)
[ $# -lt 2 ] || writes=("$2")
share=${3:-1/1}
layout=${4:-plain}
case $layout in
plain | link | linked-folder) ;;
foreign-damaged) [ "$(id -u)" -eq 0 ] || { echo "skipped: $layout needs root"; exit 0; } ;;
*) echo "not a layout: $layout"; exit 2 ;;
esac
if ! [[ $share =~ ^([0-9]+)/([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -lt 1 ] \
    || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
    echo "not a share: $share"
    exit 2
fi
share_k=${BASH_REMATCH[1]} share_n=${BASH_REMATCH[2]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$layout" = foreign-damaged ]; then
    chmod 0711 "$work"
    export STORE_DRIVER_USER=65534
fi

# SWEEP_KEEP_GOING=1 lists every fault found instead of stopping at the first.
failures=0
fail() {
    echo "FAIL: $*"
    [ "${SWEEP_KEEP_GOING:-}" = 1 ] || exit 1
    failures=$((failures + 1))
}

# The system calls through which the store reads and writes.
calls=(openat read write close fdatasync fsync rename renameat renameat2 link linkat unlink unlinkat mkdir
       fchmod fchown flock lseek newfstatat statx fstat readlink readlinkat getdents64)

# Count of each system call in a run: "name count" lines.
count_calls() {
    local log=$1
    sed -n 's/^\([0-9]* *\)\{0,1\}\([a-z0-9_]*\)(.*/\2/p' "$log" | sort | uniq -c | awk '{print $2, $1}'
}

# fixture PATH FOLDER: the store as each write finds it. A first start finds
# nothing; the records update a full table (one write of the store); the
# records window an empty one (one write of its default rows).
fixture() {
    local path=$1 folder=$2
    mkdir -p "$folder/program"
    [ "$layout" != foreign-damaged ] || chown -R 65534:65534 "$folder"
    [ "$path" = first-start ] && return 0
    "$driver" first-start "$folder/config/kubaro.ini" "$folder/program" >/dev/null
    "$driver" save-earlier "$folder/config/kubaro.ini" "$folder/program" >/dev/null
    if [ "$path" = records ]; then
        "$driver" records "$folder/config/kubaro.ini" "$folder/program" >/dev/null
    fi
    case $layout in
    link)
        mkdir "$folder/real"
        mv "$folder/config/kubaro.ini" "$folder/real/kubaro.ini"
        ln -s ../real/kubaro.ini "$folder/config/kubaro.ini"
        ;;
    linked-folder)
        mv "$folder/config" "$folder/real-config"
        ln -s real-config "$folder/config"
        ;;
    foreign-damaged)
        printf 'not a line of an INI file\n' >>"$folder/config/kubaro.ini"
        chown 0:0 "$folder/config/kubaro.ini"
        chmod 0644 "$folder/config/kubaro.ini"
        ;;
    esac
}

# What the store file is now: its bytes, or "absent".
state_of() { if [ -e "$1" ]; then sha256sum <"$1" | cut -d' ' -f1; else echo absent; fi; }

strace -f -qq -o "$work/noop.log" "$driver" noop x x
count_calls "$work/noop.log" >"$work/noop.count"

runs=0
fault_index=0
for path in "${writes[@]}"; do
    fresh=$work/$path.fresh
    fixture "$path" "$fresh"
    store_file=config/kubaro.ini
    old=$(state_of "$fresh/$store_file")
    # The write without a fault, counted.
    rm -rf "$work/clean" && cp -a "$fresh" "$work/clean"
    out=$(strace -f -qq -o "$work/clean.log" "$driver" "$path" "$work/clean/$store_file" "$work/clean/program")
    [ "$out" = ok ] || fail "$path without a fault: $out"
    new=$(state_of "$work/clean/$store_file")
    [ "$new" != "$old" ] || fail "$path without a fault changed nothing"
    count_calls "$work/clean.log" >"$work/clean.count"

    for call in "${calls[@]}"; do
        total=$(awk -v c="$call" '$1 == c {print $2}' "$work/clean.count")
        before=$(awk -v c="$call" '$1 == c {print $2}' "$work/noop.count")
        total=${total:-0} before=${before:-0}
        for ((n = before + 1; n <= total; n++)); do
            errors=(EIO)
            [ "$call" = write ] && errors+=(ENOSPC)
            for fault in "${errors[@]/#/error=}" signal=KILL; do
                fault_index=$((fault_index + 1))
                [ $(((fault_index - share_k) % share_n)) -eq 0 ] || continue
                what="$path, $call #$n, $fault"
                rm -rf "$work/run" && cp -a "$fresh" "$work/run"
                out=$(strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:$fault:when=$n" \
                    "$driver" "$path" "$work/run/$store_file" "$work/run/program" 2>/dev/null) || true
                now=$(state_of "$work/run/$store_file")
                case $out in
                ok) [ "$now" = "$new" ] || fail "$what: said done, but the store is not the new one" ;;
                failed*) [ "$now" = "$old" ] || fail "$what: said it failed, but the store changed" ;;
                *) [ "$now" = "$old" ] || [ "$now" = "$new" ] || fail "$what: killed, the store is neither old nor new" ;;
                esac
                # The next start and the next records update, without a fault,
                # keep the saved game that the store holds.
                saved=$(grep -F 'Save\Save=' "$work/run/$store_file" 2>/dev/null || true)
                next=$("$driver" first-start "$work/run/$store_file" "$work/run/program")
                [ "$next" = ok ] || fail "$what: the next start: $next"
                next=$("$driver" records "$work/run/$store_file" "$work/run/program")
                [ "$next" = ok ] || fail "$what: the next records update: $next"
                [ -z "$saved" ] || grep -qxF "$saved" "$work/run/$store_file" \
                    || fail "$what: the saved game is gone after the next writes"
                if [ "$layout" = foreign-damaged ]; then
                    [ "$(state_of "$work/run/$store_file.damaged")" = "$old" ] \
                        || fail "$what: the damaged file is not kept aside after the next writes"
                    [ ! -e "$work/run/config/.kubaro.ini.aside" ] || fail "$what: a damaged file is left midway"
                fi
                runs=$((runs + 1))
            done
        done
    done
done
[ "$failures" -eq 0 ] || { echo "$failures of $runs faults went wrong"; exit 1; }
echo "fault sweep of ${writes[*]} ($share): $runs faults, every store old or new: ok"
