#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Installs what is missing, builds the game and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The game needs a graphical session; without one it is not worth building.
# The same words as the game's own (app/DisplayConnection.cpp).
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "kubaro: игре нужен графический сеанс (X11 или Wayland), а его нет: не заданы ни DISPLAY, ни WAYLAND_DISPLAY." >&2
    exit 1
fi

bash "$root_dir/scripts/deps.sh" "${build_packages[@]}"

build_dir="$root_dir/build-play"
configure_and_build "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKUBARO_BUILD_TESTS=OFF
exec "$build_dir/app/kubaro"
