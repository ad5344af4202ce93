#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The install test: makes the Debian package (scripts/package.sh), installs
# it with its dependencies alone into a fresh Debian 12 root made with
# debootstrap, starts the game there from its menu entry under Xvfb and plays
# a beginner's game to a record by real clicks, then purges the package and
# checks that none of its files is left. Needs root and a Debian mirror;
# takes a few minutes, so it is not part of the test command.
#   sudo bash scripts/check-deb.sh [ROOT_DIR]
# A ROOT_DIR made by an earlier run is used again as it is.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# The test packages: the end-to-end helpers' X tools, and what a build with
# the tests configures with.
bash "$root_dir/scripts/deps.sh" "${build_packages[@]}" "${package_packages[@]}" debootstrap "${test_packages[@]}"

# What the end-to-end helpers know of the board, written from this tree's
# tables by the build: only its writer is built.
facts_build=$root_dir/build-deb/e2e-facts
mkdir -p "$facts_build"
{ cmake -S "$root_dir" -B "$facts_build" && cmake --build "$facts_build" --parallel "$(nproc)" --target kubaro_e2e_facts; } \
    >"$facts_build.log" 2>&1 || { cat "$facts_build.log"; echo "the board facts were not written"; exit 1; }
export E2E_FACTS=$facts_build/tests/e2e_facts.sh

deb=$(bash "$root_dir/scripts/package.sh" | tail -n 1)
[ -f "$deb" ] || { echo "no package was made"; exit 1; }

chroot_dir=$(realpath -m "${1:-$root_dir/build-deb/debian-root}")
if [ ! -x "$chroot_dir/usr/bin/apt-get" ]; then
    echo "== debootstrap into $chroot_dir"
    make_debian_root "$chroot_dir"
fi
in_root() {
    chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
mount -t proc proc "$chroot_dir/proc"
trap 'umount "$chroot_dir/proc" 2>/dev/null || true' EXIT

echo "== installing $(basename "$deb") with its dependencies only"
cp "$deb" "$chroot_dir/tmp/kubaro.deb"
in_root apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends /tmp/kubaro.deb >/dev/null
in_root dpkg -L kubaro >"$root_dir/build-deb/installed-files"
version=$(in_root /usr/games/kubaro --version | head -n 1)
[ "$version" = "Kubaro $(dpkg-parsechangelog -l "$root_dir/debian/changelog" -S Version)" ] \
    || { echo "kubaro --version printed: $version"; exit 1; }

echo "== playing from the menu entry"
desktop=$chroot_dir/usr/share/applications/$(basename "$root_dir/data/"*.desktop)
command=$(sed -n 's/^Exec=//p' "$desktop")
launcher=$chroot_dir/tmp/kubaro-from-menu
cat >"$launcher" <<LAUNCHER
#!/bin/sh
# The menu entry's command, run as a desktop runs it, inside the Debian root.
exec chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \\
    LANG=C.UTF-8 DISPLAY="\$DISPLAY" XDG_CONFIG_HOME="\${XDG_CONFIG_HOME#$chroot_dir}" \\
    XDG_RUNTIME_DIR="\${XDG_RUNTIME_DIR#$chroot_dir}" sh -c 'exec $command'
LAUNCHER
chmod 755 "$launcher"
# The game's files live in the Debian root, where the game can see them.
(
    export TMPDIR=$chroot_dir/tmp
    source "$root_dir/tests/e2e/lib.sh"
    e2e_begin "$launcher"
    start_x
    start_kubaro
    expect_title "$win" 'Игра "Kubaro"'
    play_to_record Debian
    kill -TERM "$app_pid"
    wait "$app_pid" || fail "the game did not end cleanly on SIGTERM"
    echo "the installed game played a game to a record"
)

echo "== apt-get purge"
in_root apt-get purge -y -qq -o Dpkg::Use-Pty=0 kubaro >/dev/null
# Every file and link of the package is gone, and so is every folder of it
# that no other package owns.
left=()
while read -r path; do
    [ "$path" = /. ] && continue
    [ -e "$chroot_dir$path" ] || [ -L "$chroot_dir$path" ] || continue
    if [ -d "$chroot_dir$path" ] && [ ! -L "$chroot_dir$path" ]; then
        in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
    fi
    left+=("$path")
done <"$root_dir/build-deb/installed-files"
if [ ${#left[@]} -gt 0 ]; then
    echo "left behind after the purge: ${left[*]}"
    exit 1
fi
in_root dpkg -s kubaro >/dev/null 2>&1 && { echo "the package is still known to dpkg"; exit 1; }
echo "install test: ok"
