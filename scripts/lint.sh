#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The static checks of the project's sources. Each check runs even when one
# before it failed; the command fails when any check finds anything.
#   bash scripts/lint.sh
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
        echo "shellcheck is missing: install it with bash scripts/deps.sh shellcheck"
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
# Not checked yet.

# ---- C++ static analysis: clang-tidy ---------------------------------------
# Not checked yet.

# ---- The checks, in order ---------------------------------------------------
failed=()
# check NAME FUNCTION: runs one check and remembers its failure.
check() {
    echo "== $1"
    "$2" || failed+=("$1")
}

check shellcheck lint_shell

if [ ${#failed[@]} -gt 0 ]; then
    echo "lint: failed: ${failed[*]}"
    exit 1
fi
echo "lint: ok"
