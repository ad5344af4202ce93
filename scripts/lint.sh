#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The static checks of the project's sources. Each check runs even when one
# before it failed; the command fails when any check finds anything.
#   bash scripts/lint.sh [BUILD_DIR...]
# clang-tidy reads the compile commands of the builds given, by default
# build/; a source is read with the first build that compiles it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$root_dir"

# ---- Shell scripts: shellcheck ---------------------------------------------
# Every shell script under scripts/, tests/ and .ci/, committed or new (and
# not ignored): a file named *.sh, or one whose first line runs it with sh or
# bash. The settings are in .shellcheckrc at the top of the tree.

shell_scripts=()
find_shell_scripts() {
    local path first
    while IFS= read -r -d '' path; do
        [ -f "$path" ] || continue # deleted, not yet committed
        case $path in
        *.sh) shell_scripts+=("$path") ;;
        *)
            IFS= read -r first <"$path" || true
            if [[ $first =~ ^#![[:space:]]*/[^[:space:]]*/(env[[:space:]]+)?(ba)?sh([[:space:]]|$) ]]; then
                shell_scripts+=("$path")
            fi
            ;;
        esac
    done < <(git ls-files -z --cached --others --exclude-standard -- scripts tests .ci)
}

lint_shell() {
    if ! command -v shellcheck >/dev/null 2>&1; then
        echo "shellcheck is missing: the test command installs it"
        return 1
    fi
    find_shell_scripts
    if [ ${#shell_scripts[@]} -eq 0 ]; then
        echo "no shell scripts found: is this a git work tree?"
        return 1
    fi
    shellcheck -- "${shell_scripts[@]}" || return 1
    echo "${#shell_scripts[@]} scripts, no finding"
}

# ---- C++ formatting: clang-format ------------------------------------------
# Every tracked C++ source and header laid out as .clang-format says.

lint_format() {
    local files=() file bad=0
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    for file in "${files[@]}"; do
        if ! clang-format "$file" | diff -u --label "$file" --label "$file (clang-format)" "$file" -; then
            bad=$((bad + 1))
        fi
    done
    [ $bad -eq 0 ] || { echo "$bad of ${#files[@]} files are not laid out as .clang-format says"; return 1; }
    echo "${#files[@]} files, laid out as .clang-format says"
}

# ---- C++ static analysis and names: clang-tidy -----------------------------
# The checks .clang-tidy names, and the naming rule of scripts/check-names.sh,
# in one pass over the sources that the builds compile (given as the
# script's arguments; by default build/).

lint_tidy() {
    bash "$root_dir/scripts/check-names.sh" --with-lint "${builds[@]}"
}

# ---- The checks, in order ---------------------------------------------------
failed=()
# check NAME FUNCTION: runs one check and remembers its failure.
check() {
    echo "== $1"
    "$2" || failed+=("$1")
}

builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root_dir/build")
check clang-format lint_format
check "clang-tidy and names" lint_tidy
check shellcheck lint_shell

if [ ${#failed[@]} -gt 0 ]; then
    echo "lint: failed: ${failed[*]}"
    exit 1
fi
echo "lint: ok"
