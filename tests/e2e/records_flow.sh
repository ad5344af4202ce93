#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A beginner's game played to one cube with real clicks; the name typed into
# the name entry; the new row in the store and in the records window; "Нет"
# to another game leaves the window idle.
source "$(dirname "$0")/lib.sh"
start_x
start_kubaro
expect_title "$win" 'Игра "Kubaro"'
key F2

play_solution

name_win=$(timeout 10 xdotool search --sync --onlyvisible --name 'Регистрация рекордсмена') || fail "no name entry"
expect_title "$name_win" 'Регистрация рекордсмена...'
xdotool windowfocus --sync "$name_win" type --delay 20 "Vasya"
xdotool key Return

ask_win=$(timeout 10 xdotool search --sync --onlyvisible --name 'Kubaro"\.\.\.') || fail "no play-again question"
expect_title "$ask_win" 'Игра "Kubaro"...'
[ "$(stored 'Rec00')" = '"Vasya,нач.,300,1;"' ] || fail "Rec00 is $(stored 'Rec00')"
[ "$(stored 'Rec019')" = '"Нет,нач.,0,0;"' ] || fail "Rec019 is $(stored 'Rec019')"
ls "$program_dir"/rec*.tmp >/dev/null 2>&1 && fail "work files left behind"

# "Нет", the right-hand button of the question.
eval "$(xdotool getwindowgeometry --shell "$ask_win")"
xdotool mousemove $((X + 288)) $((Y + 58)) click 1
sleep 0.5
shoot
expect_cell 3 3 "0,0,0"
expect_cell 3 0 "0,0,0"

# The records window, from the "?" menu, shows the new row above the default ones.
res_win=$(choose_from_menu "Left Return" 'Top 20') || fail "no records window"
expect_title "$res_win" '"Kubaro" Top 20'
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$res_win")"
# The name column of places 1 and 2 (48 and 64 pixels down, 48 px in).
import -window root -crop 180x14+$((X + 48))+$((Y + 48)) "$work/row1.png"
import -window root -crop 180x14+$((X + 48))+$((Y + 64)) "$work/row2.png"
import -window root -crop 180x14+$((X + 48))+$((Y + 80)) "$work/row3.png"
[ "$(compare -metric AE "$work/row2.png" "$work/row3.png" null: 2>&1)" = 0 ] || fail "default rows differ"
[ "$(compare -metric AE "$work/row1.png" "$work/row2.png" null: 2>&1)" != 0 ] || fail "the new row is not shown"
# "Выход", the last item of the game menu, asks first; "Да" ends the program.
xdotool windowfocus --sync "$res_win" key Escape
timeout 5 bash -c "while xdotool search --onlyvisible --name 'Top 20' >/dev/null 2>&1; do sleep 0.1; done" \
    || fail "the records window did not close"
ask_win=$(choose_from_menu "Up Return" 'Kubaro"\.\.\.') || fail "no exit question"
eval "$(xdotool getwindowgeometry --shell "$ask_win")"
xdotool mousemove $((X + 112)) $((Y + 58)) click 1
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after \"Да\" to the exit question"
[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
echo "records flow: ok"
