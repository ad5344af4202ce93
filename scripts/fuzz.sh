#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Runs each fuzz target for the given number of seconds (default 60), from the
# seed corpus in fuzz/corpus and the regression cases in fuzz/regressions.
# New inputs go to build-fuzz/corpus, crashes to build-fuzz/artifacts.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini number records restore)

build=$root_dir/build-fuzz
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
    work=$build/corpus/$target
    mkdir -p "$work"
    seeds=("$root_dir/fuzz/corpus/$target")
    [ -d "$root_dir/fuzz/regressions/$target" ] && seeds+=("$root_dir/fuzz/regressions/$target")
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$work" "${seeds[@]}" 2>"$build/fuzz_$target.log" \
        || { tail -n 40 "$build/fuzz_$target.log"; echo "fuzz_$target found a fault"; exit 1; }
    echo "fuzz_$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$target.log" | grep -o '[0-9]*$') inputs, no fault"
done
