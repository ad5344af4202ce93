#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root_dir/scripts/deps.sh" "${build_packages[@]}"
echo "The game's window is not built yet: only the rules and the store exist so far."
echo "Run scripts/test.sh to see them at work."
exit 1
