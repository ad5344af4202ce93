#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Installs what is missing, then builds and runs everything the project
# checks: the whole suite with warnings as errors, the same suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz
# target, the Debian package checked by lintian and hardening-check, and the
# naming rule and the lint (scripts/check-names.sh, scripts/lint.sh), which
# runs beside the others from the first build on.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root_dir/scripts/deps.sh" "${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}" \
    "${package_packages[@]}"

# Most tests wait on an X server, a timer or a child process rather than
# work: twice as many side by side as there are cores keep the cores busy.
test_jobs=$((2 * $(nproc)))

echo "== test suite"
# Optimised, without debug information: its tests read none, and leaving it
# out saves a fifth of the build's work. The sanitizer build below keeps it
# for its reports.
configure_and_build "$root_dir/build" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DKUBARO_WERROR=ON -DKUBARO_BUILD_BENCH=ON -DKUBARO_SCRIPT_TESTS=ON

# The lint reads the compile commands of the first build and of the fuzz
# targets' build (configured now, built in its turn below). It runs in the
# background at the lowest priority, on what the steps below leave idle
# while they wait on X servers, timers, one-core tools and the disk, so that
# the tests run as if alone; what it says is shown after the package. Its
# clang-tidy pass runs the naming check too.
fuzz_options=(-DKUBARO_FUZZ=ON -DKUBARO_WERROR=ON)
mkdir -p "$root_dir/build-fuzz"
CXX=clang++ cmake -S "$root_dir" -B "$root_dir/build-fuzz" "${fuzz_options[@]}" >"$root_dir/build-fuzz/configure.log" 2>&1 \
    || { cat "$root_dir/build-fuzz/configure.log"; exit 1; }
lint_log=$root_dir/build/lint.log
# A process group of its own, so that a failing step below ends all of it.
set -m
nice -n 19 bash "$root_dir/scripts/lint.sh" "$root_dir/build" "$root_dir/build-fuzz" </dev/null >"$lint_log" 2>&1 &
lint_pid=$!
set +m
trap 'kill -- -"$lint_pid" 2>/dev/null || true' EXIT
echo "(the lint runs in the background: ${lint_log#"$root_dir"/})"

(cd "$root_dir/build" && ctest --output-on-failure --parallel "$test_jobs")

echo "== test suite with sanitizers"
# The tests that trace the store's writes with strace (the fault sweep and
# the sync order) run once, in the first build: a sanitizer's leak check
# cannot work under ptrace. The sanitizers' reports name function, file and
# line, which line tables alone (-g1) give, at a part of the cost of full
# debug information.
configure_and_build "$root_dir/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKUBARO_WERROR=ON -DKUBARO_SANITIZE=ON -DKUBARO_SCRIPT_TESTS=ON
(cd "$root_dir/build-asan" \
    && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
       LSAN_OPTIONS=suppressions="$root_dir/tests/lsan.supp":print_suppressions=0 \
       UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       ctest --output-on-failure --parallel "$test_jobs" --label-exclude strace)

echo "== fuzz targets, a few seconds each"
CXX=clang++ configure_and_build "$root_dir/build-fuzz" "${fuzz_options[@]}"
bash "$root_dir/scripts/fuzz.sh" 5

echo "== Debian package"
mkdir -p "$root_dir/build-deb"
# package.sh says much; its words are shown only when it fails.
bash "$root_dir/scripts/package.sh" >"$root_dir/build-deb/package.log" 2>&1 \
    || { cat "$root_dir/build-deb/package.log"; echo "the Debian package failed its checks"; exit 1; }
echo "lintian and hardening-check: ok"

echo "== lint and names"
# What the lint has said so far, and the rest as it comes.
tail -n +1 -f --pid="$lint_pid" "$lint_log"
lint_status=0
wait "$lint_pid" || lint_status=$?
trap - EXIT
[ "$lint_status" -eq 0 ] || { echo "the lint failed"; exit 1; }
