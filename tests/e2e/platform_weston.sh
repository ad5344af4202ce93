#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The platform the game takes under a Wayland compositor that leaves the
# window frames to the programs (weston, headless, with XWayland): the
# desktop's XWayland, where the window manager reads the game's title and
# title-bar hints, and not native Wayland, where Qt would draw a frame of its
# own with every box. A player's own QT_QPA_PLATFORM wins: with wayland the
# window is a Wayland one. Skipped (77) when weston cannot start.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
app_id=$2

start_weston
unset QT_QPA_PLATFORM WAYLAND_SOCKET
export XDG_SESSION_TYPE=wayland
title='Игра "Kubaro"'

# weston_window PATTERN: the line of the game's window, as weston shows it,
# once it matches PATTERN as well; fails when none does within twenty seconds.
weston_window() {
    local line
    within 20 weston_has_window "$1" || return 1
    echo "$line"
}
# weston_has_window PATTERN: sets line, the caller's, to that line, when
# weston shows it.
weston_has_window() {
    line=$(weston_windows | grep -aF "top-level window '$title'" | grep -aE "$1" | sed -n 1p) && [ -n "$line" ]
}

# No platform named: the game's window is a surface of XWayland in weston,
# not a Wayland window of the game's. weston connects XWayland itself, and
# shows its surfaces as its own process's.
"$kubaro" >"$work/kubaro.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
shown=$(weston_window 'PID') || fail "the game's window did not appear in weston, which shows: $(weston_windows)"
[[ $shown == *"role (null), PID $weston_pid,"* ]] || fail "the game's window is not XWayland's in weston: $shown"
# On the X display, the window manager reads the game's own title and
# title-bar hints: the Motif hints (flags, functions, decorations) with
# functions move 0x4, minimize 0x8, close 0x20 and decorations border 0x2,
# title 0x8, window menu 0x10, minimize box 0x20; no resizing, no
# maximizing.
win=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1) \
    || fail "the game has no window on weston's X display $DISPLAY"
expect_title "$win" "$title"
hints=$(xprop -id "$win" _MOTIF_WM_HINTS | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p')
[ "$hints" = "0x3, 0x2c, 0x3a, 0x0, 0x0" ] || fail "the window asks for the boxes '$hints'"
end_kubaro

# The player names Wayland: a Wayland window of the game's own process, with
# the game's application id.
QT_QPA_PLATFORM=wayland "$kubaro" >"$work/kubaro.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
shown=$(weston_window "role xdg_toplevel, PID $app_pid,") \
    || fail "the game has no Wayland window in weston, which shows: $(weston_windows)"
[[ $shown == *"of $app_id,"* ]] || fail "the game's Wayland window is not the application $app_id: $shown"
if xdotool search --pid "$app_pid" >/dev/null 2>&1; then fail "the game also has a window on X"; fi
end_kubaro
# Ended so that it takes its X display's lock and sockets away.
end_process "$weston_pid"
echo "PASS"
