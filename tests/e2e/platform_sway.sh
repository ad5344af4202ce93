#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The platform the game takes under a Wayland compositor that frames the
# windows itself (sway, headless, with XWayland): native Wayland, although
# there is an X display as well; sway draws the frame. A player's own
# QT_QPA_PLATFORM wins: with xcb the window is XWayland's. Skipped (77) when
# sway cannot start.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
app_id=$2 python=$3

command -v Xwayland >/dev/null || exit 77
# sway refuses to run as root: then the compositor and the program run as
# nobody (lib.sh prepares the folders for that user).
start_sway "xwayland enable"
unset QT_QPA_PLATFORM WAYLAND_SOCKET
export XDG_SESSION_TYPE=wayland
# The X display of sway's XWayland, as sway gives it to the programs it
# starts.
swaymsg -q exec "printenv DISPLAY >$XDG_RUNTIME_DIR/x-display"
display_told() { DISPLAY=$(cat "$XDG_RUNTIME_DIR/x-display" 2>/dev/null) && [ -n "$DISPLAY" ]; }
within 10 display_told || { echo "SKIP: sway started no XWayland: $(tail -n 3 "$work/sway.log")"; exit 77; }
export DISPLAY
title='Игра "Kubaro"'

# The game's window as sway has it: "shell<TAB>application id or X class
# <TAB>title", once it is there; fails when it does not come within twenty
# seconds.
sway_window() {
    local found
    within 20 sway_has_window || return 1
    echo "$found"
}
# Sets found, the caller's, to the game's window in sway's tree, when it is
# there.
sway_has_window() {
    found=$(swaymsg -t get_tree 2>/dev/null | "$python" -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("pid") == int(sys.argv[1]) and node.get("shell"):
        name = node.get("app_id") or node.get("window_properties", {}).get("class")
        print(node["shell"], name, node.get("name"), sep="\t")
' "$app_pid") && [ -n "$found" ]
}

# No platform named: a Wayland window with the game's application id.
"${runner[@]}" "$kubaro" >"$work/kubaro.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
want=$(printf 'xdg_shell\t%s\t%s' "$app_id" "$title")
shown=$(sway_window) || fail "the game's window did not appear in sway"
[ "$shown" = "$want" ] || fail "sway shows the game's window as '$shown', not '$want'"
end_kubaro

# The player names xcb: the window is XWayland's.
QT_QPA_PLATFORM=xcb "${runner[@]}" "$kubaro" >"$work/kubaro.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
want=$(printf 'xwayland\tkubaro\t%s' "$title")
shown=$(sway_window) || fail "the game's window did not appear in sway"
[ "$shown" = "$want" ] || fail "sway shows the game's window as '$shown', not '$want'"
end_kubaro
# Ended so that it takes its X display's lock and sockets away.
end_process "$sway_pid"
echo "PASS"
