#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Installs the build into a fresh prefix and checks the installed tree: the
# program folder, the launcher, the desktop file, the icons and the metainfo,
# each file checked by its validator. Then the installed program is played
# from its folder, which it cannot write.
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
            share/icons/hicolor/scalable/apps/$app_id.svg; do
    [ -f "$prefix/$file" ] || fail "missing $file"
done
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "icon $size"
done
[ "$(readlink -f "$prefix/bin/kubaro")" = "$(readlink -f "$prefix/lib/kubaro/kubaro")" ] || fail "launcher"

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null \
    || appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app_id.metainfo.xml"
grep -q "^Icon=$app_id$" "$prefix/share/applications/$app_id.desktop" || fail "desktop file names another icon"

# Played from the installed, read-only program folder: records included.
chmod -R a-w "$prefix/lib/kubaro"
E2E_READ_ONLY_PROGRAM=1 bash "$source_dir/tests/e2e/records_flow.sh" "$prefix/bin/kubaro"
chmod -R u+w "$prefix/lib/kubaro"
echo "install: ok"
