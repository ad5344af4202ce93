#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# What a screen reader reads, over the accessibility bus (AT-SPI) of a
# private session bus: each figure of the panel is reached by Tab and read
# with its caption; in the records window the keyboard goes from row to row,
# and each row is read with the names of its columns.
# screen_reader.sh KUBARO PYTHON3 (a Python that has pyatspi)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
python=$2
reader=$(dirname "$0")/read_tree.py
start_x

# One stored record above the nineteen default rows.
mkdir -p "$(dirname "$store")"
printf '[HKEY_LOCAL_MACHINE]\n%s\n' 'Software\Orvel%20Studio\Dudod%20Kubaro\Record\Rec00="Оля,нач.,300,1;"' >"$store"

# The session bus; it starts the accessibility bus when Qt asks for it.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>"$work/dbus.log") || {
    echo "SKIP: no session bus: $(cat "$work/dbus.log")"
    exit 77
}
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
export DBUS_SESSION_BUS_ADDRESS
bus_pid=$(sed -n 2p <<<"$bus")
launcher_pid=
stop_buses() {
    # The accessibility bus's launcher ends its own bus and registry.
    if [ -n "$launcher_pid" ]; then kill "$launcher_pid" 2>/dev/null || true; fi
    kill "$bus_pid" 2>/dev/null || true
    e2e_end
}
trap stop_buses EXIT
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 || {
    echo "SKIP: the accessibility bus does not start"
    exit 77
}
launcher_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.Bus | awk '/uint32/ {print $2}')

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_kubaro

# read_tree WHAT: the objects the reader finds, one a line (see read_tree.py).
read_tree() { "$python" "$reader" "$app_pid" "$1"; }
# expect_focus "ROLE<tab>NAME": the object with the keyboard focus comes to be
# that one (its description aside).
expect_focus() {
    local got=""
    within 20 focus_is "$1" || fail "the focus is on \"$got\", not on \"$1\""
}
# focus_is "ROLE<tab>NAME": the object with the focus is that one; got, the
# caller's, is the one it is.
focus_is() {
    got=$(read_tree focus | cut -f3- | sed "s/ | .*//")
    [ "$got" = "$1" ]
}

# The panel of a fresh beginner's game: every figure can take the focus and
# is read with its caption; the board is there for the mouse.
key F2
panel=$(read_tree panel)
for figure in "Кубиков осталось: 32" "Счёт: 0" "Ход: 0" "Вариантов: 4" "Время: "; do
    grep -qP "^focusable\t[^\t]*\tlabel\t\Q$figure\E" <<<"$panel" \
        || fail "the panel's \"$figure\" cannot be reached: $panel"
done
# From the board, past the three buttons, Tab reaches the figures in order.
expect_focus "filler	Доска"
key Tab Tab Tab Tab
expect_focus "label	Кубиков осталось: 32"
key Tab
expect_focus "label	Счёт: 0"

# The records window: its rows are a list; the first has the focus when
# it opens, and the arrow keys and Tab move it.
res_win=$(choose_from_menu "Left Return" 'Top 20') || fail "no records window"
records=$(read_tree records)
[ "$(grep -cP '^focusable\t[^\t]*\tlist item\tМесто: ' <<<"$records")" -eq 20 ] \
    || fail "the records window does not have twenty rows to focus: $records"
grep -qP '^focusable\t[^\t]*\tlist item\tМесто: 20, Имя: Нет, Уровень: нач., Очки: 0, Кубиков осталось: 0$' <<<"$records" \
    || fail "the last row is not read with its columns: $records"
row1="list item	Место: 1, Имя: Оля, Уровень: нач., Очки: 300, Кубиков осталось: 1"
row2="list item	Место: 2, Имя: Нет, Уровень: нач., Очки: 0, Кубиков осталось: 0"
row3="list item	Место: 3, Имя: Нет, Уровень: нач., Очки: 0, Кубиков осталось: 0"
expect_focus "$row1"
xdotool windowfocus --sync "$res_win" key Down
expect_focus "$row2"
xdotool windowfocus --sync "$res_win" key Tab
expect_focus "$row3"
xdotool windowfocus --sync "$res_win" key Up
expect_focus "$row2"
xdotool windowfocus --sync "$res_win" key shift+Tab
expect_focus "$row1"
# The labels are still there for a flat review, each with its column.
grep -qP '^-\t-\tlabel\tОля \| Имя$' <<<"$records" || fail "the name label is gone: $records"

[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
echo "screen reader: ok"
