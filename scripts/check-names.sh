#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# One naming rule: functions, methods, variables, parameters and members are
# camelCase (a member may be m_camelCase), except the names listed
# in scripts/kept-names.txt, which keep the game's own form (an entry that
# names nothing in the files it gives fails the check). Types and
# enumerators are PascalCase, as in Qt, and are not checked.
#
# Lists every name that breaks the rule, with where it is declared, and
# fails when there is one. clang-tidy reads the compile commands of
# configured builds: check-names.sh [--with-lint] [BUILD_DIR...], by default
# build/; a source is read with the first build that compiles it.
# --with-lint runs the checks of .clang-tidy in the same pass (one reading
# of every source instead of two), lists what they find as well, and fails
# on that too: scripts/lint.sh runs it so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

with_lint=false
if [ "${1:-}" = --with-lint ]; then
    with_lint=true
    shift
fi
[ $# -gt 0 ] || set -- "$root_dir/build"

# The kept names are an index: each entry names its files, and each of them
# must hold the name outside a comment.
index=$root_dir/scripts/kept-names.txt
stale=$(grep -v -e '^#' -e '^$' "$index" | while read -r name files; do
    [ -n "$files" ] || { echo "$name: no file given"; continue; }
    for file in $files; do
        if [ ! -f "$root_dir/$file" ]; then
            echo "$name: $file is not there"
        elif ! sed 's|//.*||' "$root_dir/$file" | grep -qw -- "$name"; then
            echo "$name: not in $file"
        fi
    done
done)
if [ -n "$stale" ]; then
    printf '%s\n' "$stale"
    echo "check-names: $(printf '%s\n' "$stale" | wc -l) entries of scripts/kept-names.txt name nothing"
    exit 1
fi
kept=$(grep -v -e '^#' -e '^$' "$index" | awk '{print $1}' | paste -sd '|')

# File names, one rule for each kind: a header is named after what it
# declares, in PascalCase (or as the game names its windows and its module,
# frmPano.h, modPano.h), and its source after it; a source of its own (a
# program, a test, a benchmark, a fuzz target), a test script and a Python
# script are snake_case; a command in scripts/ is kebab-case.
sources() {
    git -C "$root_dir" ls-files '*.h' '*.cpp' '*.sh' '*.py' 2>/dev/null \
        || (cd "$root_dir" && find . -path './build*' -prune -o -path ./.git -prune -o -type f \
                \( -name '*.h' -o -name '*.cpp' -o -name '*.sh' -o -name '*.py' \) -printf '%P\n')
}
misnamed=$(sources | while read -r file; do
    name=${file##*/}
    case $file in
    *.h) [[ $name =~ ^([A-Z][A-Za-z0-9]*|(frm|mod)[A-Z][A-Za-z0-9]*)\.h$ ]] ;;
    *.cpp) [ -f "$root_dir/${file%.cpp}.h" ] || [[ $name =~ ^[a-z][a-z0-9]*(_[a-z0-9]+)*\.cpp$ ]] ;;
    scripts/*.sh) [[ $name =~ ^[a-z][a-z0-9]*(-[a-z0-9]+)*\.sh$ ]] ;;
    *) [[ $name =~ ^[a-z][a-z0-9]*(_[a-z0-9]+)*\.(sh|py)$ ]] ;;
    esac || echo "$file"
done)
if [ -n "$misnamed" ]; then
    printf '%s\n' "$misnamed"
    echo "check-names: $(printf '%s\n' "$misnamed" | wc -l) file names break the rule of their kind"
    exit 1
fi
options=""
# QtTest finds a test function's data by its name and "_data"; a member
# may carry "m_" before its camelCase name.
for kind in Function Method Variable Parameter Member; do
    allowed="$kept|[a-z][A-Za-z0-9]*_data"
    [ "$kind" = Member ] && allowed+="|m_[a-z][A-Za-z0-9]*"
    options+="{key: readability-identifier-naming.${kind}Case, value: camelBack},"
    options+="{key: readability-identifier-naming.${kind}IgnoredRegexp, value: '^($allowed)\$'},"
done
checks="-*"
if $with_lint; then
    # The list under "Checks:" in .clang-tidy, one glob a line; it starts
    # with "-*", so the naming check comes after it.
    checks=$(awk '/^Checks:/ { on = 1; next } /^[A-Za-z]/ { on = 0 }
                  on { gsub(/[ ,]/, ""); if ($0 != "") { printf "%s%s", sep, $0; sep = "," } }' "$root_dir/.clang-tidy")
fi
checks+=,readability-identifier-naming
config="{Checks: '$checks', CheckOptions: [${options%,}]}"

status=0
output=$(clang_tidy_over "$@" -- --config="$config") || status=$?
[ $status -ne 2 ] || { printf '%s\n' "$output"; exit 2; }
found=$(printf '%s\n' "$output" \
    | sed -n "s|^$root_dir/\([^:]*\):\([0-9]*\):[0-9]*: warning: invalid case style for \(.*\) \[readability-identifier-naming\]$|\1:\2: \3|p" \
    | sort -u)

status=0
if $with_lint; then
    others=$(printf '%s\n' "$output" | grep -E ': (warning|error):' | grep -v '\[readability-identifier-naming\]$' \
             | sed "s|^$root_dir/||" | sort -u || true)
    if [ -n "$others" ]; then
        printf '%s\n' "$others"
        echo "clang-tidy: $(printf '%s\n' "$others" | wc -l) findings"
        status=1
    else
        echo "clang-tidy: no finding"
    fi
fi
if [ -n "$found" ]; then
    printf '%s\n' "$found"
    echo "check-names: $(printf '%s\n' "$found" | wc -l) names break the naming rule"
    exit 1
fi
echo "check-names: every name follows the rule"
exit $status
