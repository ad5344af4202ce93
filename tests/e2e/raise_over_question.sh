#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A second copy started while a question is open, with no window manager to
# keep the question above its window: the running copy comes to the front
# with the question on top, where a click still reaches it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x
start_kubaro

# "Выход", the last item of the game menu, asks first.
ask_win=$(choose_from_menu "Up Return" 'Kubaro"\.\.\.') || fail "no exit question"
timeout 10 "$kubaro" >"$work/second.log" 2>&1 || fail "second copy did not end cleanly"

# xwininfo lists the screen's windows topmost first: the question must come
# before the main window.
on_top() {
    xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r id; do
        printf '%d\n' "$id"
    done | grep -x -e "$win" -e "$ask_win" | head -n 1
}
question_on_top() { [ "$(on_top)" = "$ask_win" ]; }
within 10 question_on_top || fail "the main window came up over its question"

# A click on "Нет" reaches the question: it closes, and the game goes on.
click_on "$ask_win" frmNewG_cmdNo
within 10 window_gone "$ask_win" || fail "the click did not reach the question"
kill -0 "$app_pid" || fail "the game ended on Нет"
echo "raise over question: ok"
