#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# A write of what the store holds already, as a restore of a game of the
# current level makes it, touches nothing: no lock, no look into the
# folder, no file made, written, synced, renamed or removed, and the store
# file read once at most.
#   unchanged_calls.sh STORE_DRIVER
set -euo pipefail
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program"
store=$work/config/kubaro.ini
for path in first-start save load; do
    [ "$("$driver" "$path" "$store" "$work/program")" = ok ] || { echo "FAIL: $path did not set up the store"; exit 1; }
done
before=$(sha256sum <"$store")
strace -f -qq -y -o "$work/load.log" "$driver" load "$store" "$work/program" >"$work/load.out"
[ "$(cat "$work/load.out")" = ok ] || { echo "FAIL: the unchanged write: $(cat "$work/load.out")"; exit 1; }
[ "$(sha256sum <"$store")" = "$before" ] || { echo "FAIL: the unchanged write changed the store"; exit 1; }

status=0
# Every call on the store's folder and on what is in it, after the start.
calls=$(grep -F -e "$work/config" "$work/load.log" | sed 's/^[0-9]* *//')
forbidden=$(grep -E '^(flock|getdents64|write|pwrite64|fsync|fdatasync|rename|renameat2?|unlink|unlinkat|mkdir|mkdirat|link|linkat|fchmod|fchown)\(' <<<"$calls" || true)
if [ -n "$forbidden" ]; then
    echo "FAIL: the unchanged write made these calls:"
    echo "$forbidden"
    status=1
fi
# (A folder opened with O_PATH is only looked up through.)
if grep -E '^openat\(' <<<"$calls" | grep -v O_PATH | grep -E '\.lock|O_CREAT|O_DIRECTORY' >/dev/null; then
    echo "FAIL: the unchanged write opened the lock, made a file or opened the folder to list it:"
    grep -E '^openat\(' <<<"$calls"
    status=1
fi
reads=$(grep -cE '^openat\(.*kubaro\.ini", O_RDONLY' <<<"$calls" || true)
if [ "$reads" -gt 1 ]; then
    echo "FAIL: the unchanged write opened the store file $reads times"
    status=1
fi
[ "$status" -ne 0 ] || echo "the unchanged write: $(wc -l <<<"$calls") calls on the store, $reads read of the file, nothing else"
exit "$status"
