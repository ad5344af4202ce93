#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The windows under a real window manager (openbox): each is centred on the
# screen's free area with its frame, one larger than the screen keeps its title bar on it,
# each asks for exactly its boxes, and the level menu draws check marks.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"

# "left top width height" of a window's frame, as the window manager drew it.
frame_of() {
    local x y w h l r t b
    read -r x y w h < <(client_geometry "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,)
    [ -n "$b" ] || fail "window $1 has no frame"
    echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

# expect_centred WINDOW WHAT WIDTH HEIGHT [TOP]: the frame's middle is that
# of the screen's free area, WIDTH x HEIGHT from TOP (0 unless told) down, to
# the pixel that an odd size leaves over.
expect_centred() {
    local fx fy fw fh dx dy
    read -r fx fy fw fh < <(frame_of "$1")
    dx=$((2 * fx + fw - $3)) dy=$((2 * (fy - ${5:-0}) + fh - $4))
    { [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; } || fail "$2: frame $fw x $fh at $fx,$fy is not centred"
}

# The Motif hints (flags, functions, decorations): functions move 0x4,
# minimize 0x8, close 0x20; decorations border 0x2, title 0x8, window menu
# 0x10, minimize box 0x20. No resizing, no maximizing, no resize handles.
expect_boxes() {
    local got
    got=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p')
    [ "$got" = "$3" ] || fail "$2 asks for the boxes '$got', not '$3'"
}

# The program's window other than the main one that shows up within a few
# seconds and is framed.
other_window() {
    local found
    within 10 framed_other_window || return 1
    echo "$found"
}
# Sets found, the caller's, to a framed window of other_windows, when there
# is one.
framed_other_window() {
    local id
    for id in $(other_windows); do
        xprop -id "$id" _NET_FRAME_EXTENTS | grep -q = && { found=$id; return 0; }
    done
    return 1
}

# At 800x600 with every size half again as large, the window is taller than
# the screen: its frame starts at the top, title bar and all.
start_x 800x600
start_wm
QT_SCALE_FACTOR=1.5 start_kubaro
read -r fx fy fw fh < <(frame_of "$win")
[ "$fy" -eq 0 ] || fail "scaled: the frame's top is at $fy"
{ [ $((2 * fx + fw - 800)) -le 2 ] && [ $((2 * fx + fw - 800)) -ge -2 ]; } || fail "scaled: frame at $fx is not centred"
end_process "$app_pid"
end_process "$wm_pid"
end_process "$xvfb_pid"

# A panel 200 pixels high along the top of the screen, as the window manager
# tells it (_NET_WORKAREA): the windows are centred in the area below it.
cat >"$work/openbox.xml" <<'END'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>200</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
END
start_x 1280x1024
start_wm --config-file "$work/openbox.xml"
area_below_panel() { xprop -root _NET_WORKAREA | grep -q '= 0, 200, 1280, 824'; }
within 10 area_below_panel || fail "the panel reserves no space: $(xprop -root _NET_WORKAREA)"
start_kubaro
expect_centred "$win" "the main window" 1280 824 200
expect_boxes "$win" "the main window" "0x3, 0x2c, 0x3a, 0x0, 0x0"
actions=$(xprop -id "$win" _NET_WM_ALLOWED_ACTIONS)
case $actions in
*MAXIMIZE* | *RESIZE*) fail "the window manager allows: $actions" ;;
*MINIMIZE*) ;;
*) fail "the main window cannot be minimized: $actions" ;;
esac

# The level menu: every item has a box for its mark, the checked one the mark
# itself. A menu of radio items would show nothing beside the others.
# The game menu opened by a click, then walked with keys: Right goes to the
# settings menu, and Right again opens its first item, the level menu.
click_game_menu
sleep 0.4
xdotool key Right
sleep 0.2
xdotool key Right
# Sets levels to "left top" of the level menu, once it is open: a popup of
# the program three items high, right of the game menu.
level_menu_open() {
    levels=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | while read -r id; do
        read -r x y _ h < <(client_geometry "$id")
        if [ "$h" -eq 66 ] && [ "$x" -gt $((win_x + 100)) ]; then echo "$x $y"; fi
    done | sed -n 1p)
    [ -n "$levels" ]
}
levels=""
within 10 level_menu_open || { shoot; fail "the level menu did not open"; }
read -r mx my <<<"$levels"
shoot
marks=()
for row in 0 1 2; do
    marks+=("$(convert "$work/shot.png" -crop 16x16+$((mx + 5))+$((my + 3 + row * 22)) -unique-colors -format '%w' info:)")
done
{ [ "${marks[1]}" -gt 1 ] && [ "${marks[2]}" -gt 1 ]; } \
    || fail "the unchecked levels show no box for a check mark (colors: ${marks[*]})"
xdotool key Escape Escape Escape
sleep 0.3

# The records window, from the "?" menu: left of the first menu, the last.
click_game_menu
sleep 0.4
xdotool key Left
sleep 0.2
xdotool key Return
records=$(other_window) || fail "the records window did not open"
expect_title "$records" '"Kubaro" Top 20'
expect_centred "$records" "the records window" 1280 824 200
expect_boxes "$records" "the records window" "0x3, 0x24, 0x1a, 0x0, 0x0"
xdotool windowfocus --sync "$records" key Escape
within 10 window_gone "$records" || fail "the records window did not close"

# The close box's question, through the window manager's own close.
xdotool windowfocus --sync "$win" key alt+F4
question=$(other_window) || fail "closing asked nothing"
expect_title "$question" 'Игра "Kubaro"...'
expect_centred "$question" "the exit question" 1280 824 200
expect_boxes "$question" "the exit question" "0x3, 0x24, 0x1a, 0x0, 0x0"
xdotool windowfocus --sync "$question" key Escape
sleep 0.3
kill -0 "$app_pid" || fail "the game ended although the question was not answered"
[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
echo "window manager: ok"
