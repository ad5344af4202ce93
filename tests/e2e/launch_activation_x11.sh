#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A launch from a menu while a copy runs, under a real window manager: the
# launcher opens a startup sequence stamped with the time of the launch,
# another program has the focus, and the second copy ends at once. The
# running copy ends the sequence (the busy cursor goes) and takes the focus
# with the launch's time. The first copy was launched with an id that the
# program does not pass on (blanks and quotes in it): no startup message
# carries it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
notify=$2

start_x
start_wm

"$notify" listen >"$work/root.log" 2>&1 &
pids+=($!)
within 10 grep -q '^ready$' "$work/root.log" || fail "the listener did not start: $(cat "$work/root.log")"

export DESKTOP_STARTUP_ID='kubaro-test "unpassable" id_TIME1'
start_kubaro
unset DESKTOP_STARTUP_ID

display -size 200x200 xc:white &
pids+=($!)
other=$(timeout 10 xdotool search --sync --onlyvisible --class display | head -n 1) || fail "no other window"
xdotool windowfocus --sync "$other"
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the other window did not take the focus"

# The launcher's part: an id with the time of the click, and the "new:"
# message that starts the busy cursor.
time=$("$notify" time) || fail "no server time"
id="kubaro-test/kubaro/$$-0-localhost_TIME$time"
"$notify" send "new: ID=$id NAME=Kubaro BIN=kubaro SCREEN=0 DESCRIPTION=Launching" || fail "no new: message"

started=$(date +%s%3N)
DESKTOP_STARTUP_ID=$id timeout 10 "$kubaro" >"$work/second.log" 2>&1 || fail "second copy did not end cleanly"
[ ! -s "$work/second.log" ] || fail "second copy printed: $(cat "$work/second.log")"

# removed_told ID: sets removed to the listener's line of the message that
# ends the sequence of ID, once it has come.
removed_told() { removed=$(grep -F " startup: remove: ID=$1" "$work/root.log" | sed -n 1p) && [ -n "$removed" ]; }
focused() { [ "$(xdotool getwindowfocus)" = "$win" ]; }
removed=""
within 10 removed_told "$id" || fail "the startup sequence was not ended: $(cat "$work/root.log")"
echo "the sequence ended $((${removed%% *} - started)) ms after the second launch"
# The listener heard the messages of both copies by now.
if grep -F unpassable "$work/root.log"; then fail "a startup message carried the first copy's id"; fi

# The focus was asked for as an application, at the time of the launch.
printf -v client '0x%x' "$win"
grep -qE " active: window=$client source=1 time=$time\$" "$work/root.log" \
    || fail "no request for the focus at the launch's time: $(cat "$work/root.log")"

within 10 focused || fail "the running copy did not take the focus"
active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
[ "$((active))" = "$win" ] || fail "the window manager names $active active, not $client"

# A launcher that stamps no time in its id (a terminal's, say): the running
# copy still ends the sequence and comes to the front.
xdotool windowfocus --sync "$other"
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the other window did not take the focus back"
untimed="kubaro-test/kubaro/$$-1-localhost"
"$notify" send "new: ID=$untimed NAME=Kubaro BIN=kubaro SCREEN=0" || fail "no new: message"
DESKTOP_STARTUP_ID=$untimed timeout 10 "$kubaro" >"$work/third.log" 2>&1 || fail "third copy did not end cleanly"
[ ! -s "$work/third.log" ] || fail "third copy printed: $(cat "$work/third.log")"
within 10 removed_told "$untimed" || fail "the sequence without a time was not ended: $(cat "$work/root.log")"
within 10 focused || fail "a launch without a time did not bring the running copy to the front"
if grep -F " unbegun: " "$work/root.log"; then fail "a startup message was sent without its beginning"; fi
kill -0 "$app_pid" || fail "the first copy is gone"
[ ! -s "$work/kubaro.log" ] || fail "the first copy printed: $(cat "$work/kubaro.log")"
echo "PASS"
