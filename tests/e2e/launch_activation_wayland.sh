#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A launch while a copy runs, under a Wayland compositor (sway, headless):
# the second copy hands its activation token to the running one, which asks
# the compositor for the focus with it. Skipped (77) when sway cannot start.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"

# sway refuses to run as root: then the compositor and the program run as
# nobody (lib.sh prepares the folders for that user).
start_sway "xwayland disable
focus_on_window_activation focus"
export QT_QPA_PLATFORM=wayland
unset DISPLAY XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID

WAYLAND_DEBUG=1 "${runner[@]}" "$kubaro" 2>"$work/first.log" >/dev/null &
app_pid=$!
pids+=("$app_pid")
window_in_sway() { swaymsg -t get_tree 2>/dev/null | grep -q "\"pid\": $app_pid,"; }
wait_until 15 "the first copy's window in sway" window_in_sway

token="kubaro-test-token-$$"
XDG_ACTIVATION_TOKEN=$token timeout 10 "${runner[@]}" "$kubaro" >"$work/second.log" 2>&1 \
    || fail "second copy did not end cleanly: $(cat "$work/second.log")"
[ ! -s "$work/second.log" ] || fail "second copy printed: $(cat "$work/second.log")"

asked_with_token() { grep -qaE "xdg_activation_v1@[0-9]+\.activate\(\"$token\", wl_surface@[0-9]+\)" "$work/first.log"; }
within 10 asked_with_token || fail "the running copy did not ask for activation with the token"
kill -0 "$app_pid" || fail "the first copy is gone"
# Nothing but the protocol's own lines on the first copy's error output.
others=$(grep -av '^\[' "$work/first.log" | grep -av '^ *$' || true)
[ -z "$others" ] || fail "the first copy printed: $others"
echo "PASS"
