#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Every write of the store puts its new file on the disk before it renames
# it over the store: each rename onto the store's name comes after an
# fdatasync of the very file it renames, so that a power loss after the
# rename cannot leave a store of the right name and no content.
#   sync_order.sh STORE_DRIVER
set -euo pipefail
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program"
store=$work/config/kubaro.ini

status=0
for path in first-start setting save load records-window records; do
    strace -f -qq -y -e trace=fdatasync,fsync,rename,renameat,renameat2 -o "$work/$path.log" \
        "$driver" "$path" "$store" "$work/program" >"$work/$path.out"
    [ "$(cat "$work/$path.out")" = ok ] || { echo "FAIL: $path: $(cat "$work/$path.out")"; status=1; continue; }
    # The files synced so far, and each rename onto the store checked
    # against them. renameat and renameat2 (an exchange among them) name
    # each file by a folder, which strace shows as "3</folder>", and a name.
    result=$(awk -v store="$store" '
        /^[0-9]+ +f(data)?sync\(/ {
            if (match($0, /<[^>]*>/)) synced[substr($0, RSTART + 1, RLENGTH - 2)] = 1
            next
        }
        /^[0-9]+ +rename(at2?)?\(/ {
            n = split($0, quoted, "\"")
            from = quoted[2]; to = quoted[4]
            if ($0 ~ /renameat2?\(/) {
                split(quoted[1], a, /[<>]/); split(quoted[3], b, /[<>]/)
                from = a[2] "/" from; to = b[2] "/" to
            }
            if (to != store) next
            renames++
            if (!(from in synced)) { print "renamed unsynced: " from; bad = 1 }
        }
        END { if (!bad) print renames + 0 }' "$work/$path.log")
    case $result in
    0) echo "FAIL: $path renamed nothing onto the store"; status=1 ;;
    [0-9]*) echo "$path: $result rename(s) onto the store, each of a synced file" ;;
    *) echo "FAIL: $path: $result"; cat "$work/$path.log"; status=1 ;;
    esac
done
exit "$status"
