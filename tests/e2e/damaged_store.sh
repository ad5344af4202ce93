#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A store file of random bytes, a store that cannot be read at all, and a
# configuration folder that cannot be written: each starts a playable game.
# Where the settings cannot be kept, the player is told once.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
start_x
violet=128,128,255
floor=221,222,206

play_one_jump() {
    key F2
    click_cell 3 5
    click_cell 3 3
    expect_cell 3 3 "$violet"
    expect_cell 3 4 "$floor"
    [ -s "$work/kubaro.log" ] && fail "$1: the program printed: $(cat "$work/kubaro.log")"
    end_process "$app_pid"
}

# Random bytes where the INI file should be: kept aside as they were.
mkdir -p "$(dirname "$store")"
head -c 4096 /dev/urandom >"$store"
damaged=$(sha256sum <"$store")
start_kubaro
play_one_jump "random bytes"
[ "$(sha256sum <"$store.damaged")" = "$damaged" ] || fail "the damaged store was not kept aside whole"

# A folder where the file should be: nothing can be read or written.
rm -rf "$(dirname "$store")"
mkdir -p "$store"
start_kubaro
dismiss_message "unreadable store" '"Kubaro": запись не удалась'
play_one_jump "unreadable store"

# A configuration "folder" that is a plain file: nothing can be created in it.
rm -rf "$XDG_CONFIG_HOME"
touch "$XDG_CONFIG_HOME"
start_kubaro
dismiss_message "read-only configuration" '"Kubaro": запись не удалась'
play_one_jump "read-only configuration"
echo "damaged store: ok"
