#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A beginner's game played to one cube with real clicks; the name typed into
# the name entry; the new row in the store and in the records window; "Нет"
# to another game leaves the window idle.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x
start_kubaro
expect_title "$win" 'Игра "Kubaro"'
play_to_record Vasya
[ "$(stored 'Rec019')" = '"Нет,нач.,0,0;"' ] || fail "Rec019 is $(stored 'Rec019')"
ls "$program_dir"/rec*.tmp >/dev/null 2>&1 && fail "work files left behind"

# "Нет", the right-hand button of the question.
click_on "$ask_win" frmNewG_cmdNo
sleep 0.5
expect_cell 3 3 "0,0,0"
expect_cell 3 0 "0,0,0"

# The records window, from the "?" menu, shows the new row above the default ones.
res_win=$(choose_from_menu "Left Return" 'Top 20') || fail "no records window"
expect_title "$res_win" '"Kubaro" Top 20'
sleep 0.3
# The names of places 1, 2 and 3 as the screen shows them.
for place in 1 2 3; do
    read -r x y w h < <(on_screen "$res_win" "frmRes_name_$place")
    import -window root -crop "${w}x$h+$x+$y" "$work/row$place.png"
done
[ "$(compare -metric AE "$work/row2.png" "$work/row3.png" null: 2>&1)" = 0 ] || fail "default rows differ"
[ "$(compare -metric AE "$work/row1.png" "$work/row2.png" null: 2>&1)" != 0 ] || fail "the new row is not shown"
# "Выход", the last item of the game menu, asks first; "Да" ends the program.
xdotool windowfocus --sync "$res_win" key Escape
no_records_window() { ! xdotool search --onlyvisible --name 'Top 20' >/dev/null 2>&1; }
within 10 no_records_window || fail "the records window did not close"
ask_win=$(choose_from_menu "Up Return" 'Kubaro"\.\.\.') || fail "no exit question"
click_on "$ask_win" frmNewG_cmdYes
within 10 program_ended || fail "the program did not end after \"Да\" to the exit question"
[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
echo "records flow: ok"
