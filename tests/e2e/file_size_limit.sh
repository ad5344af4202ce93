#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Under a file size limit (ulimit -f) smaller than the store, a write of the
# store fails: the player is told, the store keeps what it held, and the game
# goes on. The limit would otherwise end the program with SIGXFSZ.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x

# A store of 8 KiB with no settings in it: the first start writes the two
# defaults, and the new file is larger than the limit of 4 KiB.
mkdir -p "$(dirname "$store")"
{
    echo '[Notes]'
    echo "Pad=$(head -c 8192 /dev/zero | tr '\0' x)"
} >"$store"
before=$(sha256sum <"$store")
# shellcheck disable=SC2016 # $0 is the inner shell's: the program it is given
runner=(bash -c 'ulimit -f 4 && exec "$0"')
start_kubaro
dismiss_message "a write past the file size limit"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended at the write: $(cat "$work/kubaro.log")"
[ "$(sha256sum <"$store")" = "$before" ] || fail "the store changed"

# The game still plays.
key F2
xdotool search --onlyvisible --pid "$app_pid" >/dev/null || fail "the window is gone"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/kubaro.log")"
[ -s "$work/kubaro.log" ] && fail "the program printed: $(cat "$work/kubaro.log")"
# Asked to end, it ends as it always does, not by the limit.
kill "$app_pid"
status=0
wait "$app_pid" 2>/dev/null || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "file size limit: ok"
