#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# SIGTERM, SIGHUP and SIGINT end the program as "Да" to the exit question
# does: nothing asked, nothing written, no work file left, even in the middle
# of a records update.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x

expect_end() {
    within 10 program_ended || fail "$1: the program did not end"
    wait "$app_pid" || fail "$1: exit status $?"
    [ -s "$work/kubaro.log" ] && fail "$1: the program printed: $(cat "$work/kubaro.log")"
    ls "$program_dir"/rec*.tmp >/dev/null 2>&1 && fail "$1: work files left behind"
    return 0
}

# Idle, and in a game: the store is not touched.
for signal in HUP INT; do
    start_kubaro
    wait_for_store
    [ "$signal" = INT ] && key F2
    before=$(sha256sum "$store")
    kill -s "$signal" "$app_pid"
    expect_end "SIG$signal"
    [ "$(sha256sum "$store")" = "$before" ] || fail "SIG$signal: the store changed"
done

# While the name entry of a records update is open: the work file it holds
# goes, and the result is not written.
start_kubaro
play_to_name_entry
[ -f "$program_dir/recold.tmp" ] || fail "no work file during the update"
kill -s TERM "$app_pid"
expect_end "SIGTERM"
[ "$(stored 'Rec00')" = '"Нет,нач.,0,0;"' ] || fail "SIGTERM: Rec00 is $(stored 'Rec00')"
echo "end signals: ok"
