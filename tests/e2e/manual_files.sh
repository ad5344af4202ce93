#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The manual pages name every file that the game makes beside its store: a
# game is started on a damaged store, so that it keeps one aside, and each
# name then found in the store's folder must be in both pages as they read.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"
pages=$(dirname "$0")/../../data
start_x
mkdir -p "$(dirname "$store")"
head -c 4096 /dev/urandom >"$store"
start_kubaro
wait_until 10 "the damaged store to be kept aside" test -f "$store.damaged"
end_process "$app_pid"

names=$(find "$(dirname "$store")" -mindepth 1 -printf '%f\n' | sort)
for made in kubaro.ini kubaro.ini.damaged .kubaro.ini.lock; do
    grep -qxF -- "$made" <<<"$names" || fail "the game made no $made: $names"
done
for page in kubaro.6 kubaro.ru.6; do
    text=$(MANWIDTH=80 man -l "$pages/$page" 2>/dev/null)
    while read -r name; do
        grep -qE -- "(^|[[:space:]/(])${name//./\\.}([[:space:]),;.]|$)" <<<"$text" \
            || fail "$page does not name $name"
    done <<<"$names"
done
echo "manual pages name the files: ok"
