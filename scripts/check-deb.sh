#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Makes the Debian package, installs it into a fresh Debian 12 root made
# with debootstrap, and starts the installed game there under Xvfb. Needs
# root and a reachable Debian mirror; takes a few minutes, so it is not part
# of the test command.
#   sudo bash scripts/check-deb.sh [ROOT_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root_dir/scripts/deps.sh" "${build_packages[@]}" dpkg-dev debootstrap xvfb xdotool

build=$root_dir/build-release
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DKUBARO_BUILD_TESTS=OFF
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kubaro_*.deb)

chroot_dir=${1:-$(mktemp -d)}
[ -x "$chroot_dir/usr/bin/apt-get" ] || debootstrap --variant=minbase bookworm "$chroot_dir" >/dev/null
cp "$deb" "$chroot_dir/tmp/kubaro.deb"
chroot "$chroot_dir" apt-get install -y -qq /tmp/kubaro.deb >/dev/null

display=:$((RANDOM % 100 + 300))
Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
mkdir -p "$chroot_dir/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$chroot_dir/tmp/.X11-unix"
mount -t proc proc "$chroot_dir/proc"
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    umount "$chroot_dir/tmp/.X11-unix" "$chroot_dir/proc" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
DISPLAY=$display chroot "$chroot_dir" env HOME=/root XDG_RUNTIME_DIR=/tmp /usr/bin/kubaro >/tmp/kubaro-deb.log 2>&1 &
app=$!
if DISPLAY=$display timeout 15 xdotool search --sync --onlyvisible --name Kubaro >/dev/null; then
    echo "the installed package starts: $(basename "$deb")"
    kill "$app"
else
    cat /tmp/kubaro-deb.log
    echo "the installed package did not show its window"
    exit 1
fi
