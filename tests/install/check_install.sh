#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Installs the build into a fresh prefix and checks the installed tree: the
# program folder, the launcher, the desktop file, the icons and the metainfo,
# each file checked by its validator. Then the installed program is played
# from its folder, which it cannot write. Last, the README's uninstall
# removes every file the install made.
#   check_install.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
build=$1
source_dir=$2
app_id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
for file in lib/kubaro/kubaro lib/kubaro/Tavlo.chm lib/kubaro/help/index.html \
            share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$app_id.svg share/man/man6/kubaro.6 share/man/ru/man6/kubaro.6; do
    [ -f "$prefix/$file" ] || fail "missing $file"
done
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "icon $size"
done
[ "$(readlink -f "$prefix/bin/kubaro")" = "$(readlink -f "$prefix/lib/kubaro/kubaro")" ] || fail "launcher"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
# Not even a pedantic hint from appstreamcli.
report=$(appstreamcli validate --no-net --pedantic --no-color "$prefix/share/metainfo/$app_id.metainfo.xml" 2>&1) \
    || fail "metainfo: $report"
[ "$(echo "$report" | grep -cv '^$')" = 1 ] || fail "metainfo: $report"
# The manual pages format without a warning, in both languages.
for page in man6/kubaro.6 ru/man6/kubaro.6; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
grep -q "^Icon=$app_id$" "$prefix/share/applications/$app_id.desktop" || fail "desktop file names another icon"

# Played from the installed, read-only program folder: records included.
chmod -R a-w "$prefix/lib/kubaro"
E2E_READ_ONLY_PROGRAM=1 bash "$source_dir/tests/e2e/records_flow.sh" "$prefix/bin/kubaro"
chmod -R u+w "$prefix/lib/kubaro"

# The README's uninstall, as written: no file of the install is left.
xargs -d '\n' rm -f <"$build/install_manifest.txt"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "the uninstall left: $left"
echo "install: ok"
