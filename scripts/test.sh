#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and
# runs the whole test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root_dir/scripts/deps.sh" "${build_packages[@]}" "${test_packages[@]}"

build_dir="$root_dir/build"
configure_and_build "$build_dir" -DKUBARO_WERROR=ON -DKUBARO_BUILD_TESTS=ON -DKUBARO_BUILD_BENCH=ON
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)"
