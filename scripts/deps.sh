#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Installs those of the Debian packages named on the command line that are
# missing; does nothing when all are there. apt-get's output is kept in a
# log that is shown only when it fails. Without root and without sudo, prints
# the one apt-get line to run as root and fails.
set -euo pipefail

missing=()
for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root, then run this command again:" >&2
        echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Three steps, each said when it is done: a first install in a fresh root
# downloads and unpacks hundreds of packages, for minutes.
start=$SECONDS
step() {
    local what=$1
    shift
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" >>"$log" 2>&1 \
        || { cat "$log" >&2; echo "apt-get could not install: ${missing[*]}" >&2; exit 1; }
    echo "  $what ($((SECONDS - start)) s)"
}
step "package lists read" apt-get update -qq
step "packages downloaded" apt-get install -y -qq --download-only --no-install-recommends "${missing[@]}"
step "packages installed" apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"
