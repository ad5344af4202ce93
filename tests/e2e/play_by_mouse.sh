#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The real program on an empty store: F2 starts a beginner game in violet,
# two clicks make a jump, and a second copy ends at once without a trace.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x
start_kubaro

violet=128,128,255
floor=221,222,206

# The window manager is given the icon at the three sizes made at build time.
icons=$(xprop -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) " ] || fail "the window's icons: $icons"

wait_for_store
[ "$(stored Level)" = 0 ] || fail "Level not written at start-up"
[ "$(stored Color)" = 1 ] || fail "Color not written at start-up"

key F2
expect_cell 3 0 "$violet"
expect_cell 3 3 "$floor"
expect_cell 0 0 "$floor"

click_cell 3 1
click_cell 3 3
expect_cell 3 3 "$violet"
expect_cell 3 2 "$floor"
expect_cell 3 1 "$floor"

# A second copy brings the first to the front and ends at once, quietly,
# leaving the store alone. Another program has the focus before it starts.
display -size 200x200 xc:white &
pids+=($!)
other=$(timeout 10 xdotool search --sync --onlyvisible --class display | head -n 1) || fail "no other window"
xdotool windowfocus --sync "$other"
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the other window did not take the focus"
before=$(sha256sum "$store")
timeout 10 "$kubaro" >"$work/second.log" 2>&1 || fail "second copy did not end cleanly"
[ ! -s "$work/second.log" ] || fail "second copy printed: $(cat "$work/second.log")"
[ "$(sha256sum "$store")" = "$before" ] || fail "second copy changed the store"
kill -0 "$app_pid" || fail "the first copy is gone"
focused() { [ "$(xdotool getwindowfocus)" = "$win" ]; }
within 10 focused || fail "the running copy did not come to the front"

# A copy that crashed leaves no lock behind that keeps the next one out.
kill_process "$app_pid"
start_kubaro
[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
echo "play by mouse: ok"
