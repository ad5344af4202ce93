#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# One naming rule: functions, methods, variables, parameters and members are
# camelCase (a member may be m_camelCase), except the names listed
# in scripts/kept-names.txt, which keep the game's own form. Types and
# enumerators are PascalCase, as in Qt, and are not checked.
#
# Lists every name that breaks the rule, with where it is declared, and
# fails when there is one. clang-tidy reads the compile commands of
# configured builds: check-names.sh [BUILD_DIR...], by default build/; a
# source is read with the first build that compiles it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -gt 0 ] || set -- "$root_dir/build"

kept=$(grep -v -e '^#' -e '^$' "$root_dir/scripts/kept-names.txt" | paste -sd '|')
options=""
# QtTest finds a test function's data by its name and "_data"; a member
# may carry "m_" before its camelCase name.
for kind in Function Method Variable Parameter Member; do
    allowed="$kept|[a-z][A-Za-z0-9]*_data"
    [ "$kind" = Member ] && allowed+="|m_[a-z][A-Za-z0-9]*"
    options+="{key: readability-identifier-naming.${kind}Case, value: camelBack},"
    options+="{key: readability-identifier-naming.${kind}IgnoredRegexp, value: '^($allowed)\$'},"
done
config="{Checks: '-*,readability-identifier-naming', CheckOptions: [${options%,}]}"

status=0
output=$(clang_tidy_over "$@" -- --config="$config") || status=$?
[ $status -ne 2 ] || { printf '%s\n' "$output"; exit 2; }
found=$(printf '%s\n' "$output" \
    | sed -n "s|^$root_dir/\([^:]*\):\([0-9]*\):[0-9]*: warning: invalid case style for \(.*\) \[readability-identifier-naming\]$|\1:\2: \3|p" \
    | sort -u)

if [ -n "$found" ]; then
    printf '%s\n' "$found"
    echo "check-names: $(printf '%s\n' "$found" | wc -l) names break the naming rule"
    exit 1
fi
echo "check-names: every name follows the rule"
