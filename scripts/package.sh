#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Makes the Debian package from the project's files (committed or not) in a
# copy of the tree under build-deb/, then checks it: lintian --pedantic must
# have nothing to say above info, and the built program must carry the
# hardening flags. The source package is made and checked by lintian too.
# Prints the path of the .deb last.
#   bash scripts/package.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root_dir/scripts/deps.sh" "${build_packages[@]}" "${package_packages[@]}"

out=$root_dir/build-deb
version=$(dpkg-parsechangelog -l "$root_dir/debian/changelog" -S Version)
src=$out/kubaro-$version
rm -rf "$src" "$out/root" "$out"/kubaro_*
mkdir -p "$src"
git -C "$root_dir" ls-files -z --cached --others --exclude-standard \
    | (cd "$root_dir" && tar --null -T - -cf -) | tar -xf - -C "$src"

echo "== the source package"
# Made from the clean copy, before a build leaves anything in it.
(cd "$out" && dpkg-source -b "kubaro-$version" >"$out/source.log" 2>&1) || { cat "$out/source.log"; exit 1; }
dsc=$out/kubaro_$version.dsc

echo "== building the package"
(cd "$src" && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) \
    || { tail -50 "$out/build.log"; exit 1; }
deb=$(ls "$out"/kubaro_"$version"_*.deb)

echo "== lintian --pedantic"
lintian --pedantic --display-info --fail-on error,warning "$dsc" "$deb" | tee "$out/lintian.txt"

echo "== hardening-check"
dpkg-deb -x "$deb" "$out/root"
# Fortify has nothing to report when every call it could check has a size
# the compiler proves safe; control-flow protection leaves no
# mark that hardening-check can always see. The other four must be there.
hardening-check --nofortify --nocfprotection "$out/root/usr/lib/games/kubaro/kubaro" \
    | tee "$out/hardening.txt"

# The package's documentation is the players' README, not the developers'.
doc=$out/root/usr/share/doc/kubaro
zcat -f "$doc"/README* | cmp -s - "$root_dir/data/README" \
    || { echo "the package's README is not data/README: $(ls "$doc")"; exit 1; }
echo "$deb"
