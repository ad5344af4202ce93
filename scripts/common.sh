# Shared by play.sh and test.sh: the packages the program needs to build and
# run, and the configure-and-build step.

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_packages=(cmake g++ make qt6-base-dev)
test_packages=(libgtest-dev libbenchmark-dev)

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root_dir" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
