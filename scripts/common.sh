# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers
# shellcheck shell=bash

# Shared by the scripts: the packages the program needs to build and run,
# the configure-and-build step, and the making of a fresh Debian root.

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# To build and play: the compiler, Qt and its Russian translations, chmcmd
# for the help file, a font with Cyrillic letters, and xdg-open to show the
# help.
build_packages=(cmake g++ make qt6-base-dev qt6-translations-l10n fp-utils-3.2.2 fonts-dejavu-core xdg-utils)
# xcb's headers: a copy that answers a launch ends its startup sequence on X.
build_packages+=(libxcb1-dev)
# libwayland-client: on Wayland the game asks the compositor whether it
# frames windows itself before Qt picks its platform (libwayland-server, in
# the same package, plays the compositor in the tests), found through pkg-config.
build_packages+=(libwayland-dev pkg-config)
# To test as well: the test and benchmark libraries, libchm-bin to look into
# the help file, and an X server with xdotool and ImageMagick for the
# end-to-end tests, with xprop to read the window titles.
# strace for the store's fault sweep. A real window manager (openbox) for
# the end-to-end tests under X, and a headless Wayland compositor (sway)
# with Qt's Wayland platform for those under Wayland, and weston, which
# leaves the window frames to the programs, with XWayland (which sway uses
# too) for the platform the game takes there. The validators of the
# desktop file and the metainfo, man to check the manual pages, and dpkg-dev
# for the Debian package.
# shellcheck disable=SC2034 # for the scripts that source this file
test_packages=(libgtest-dev libbenchmark-dev libchm-bin strace xvfb xdotool x11-utils imagemagick openbox
               sway qt6-wayland weston xwayland desktop-file-utils appstream dpkg-dev man-db
               # What a screen reader reads: a session bus, the accessibility
               # bus and an AT-SPI client.
               dbus at-spi2-core python3-pyatspi
               # A memory card's file system, exFAT through FUSE, for the
               # store on a disk that forces modes and has no hard links,
               # and FAT (dosfstools), whose times of change have steps of
               # two seconds, for the store's trust in its last read.
               exfat-fuse exfatprogs dosfstools
               # The static checks of the sources (scripts/lint.sh and
               # scripts/check-names.sh), which groups the sources with
               # a script of its own in Python.
               shellcheck clang-format clang-tidy python3)
# To make the Debian package and check it: build-essential, which
# dpkg-buildpackage asks for, debhelper, lintian, and hardening-check from
# devscripts.
# shellcheck disable=SC2034 # for the scripts that source this file
package_packages=(build-essential debhelper lintian devscripts git)
# For the fuzz targets: clang with libFuzzer.
# shellcheck disable=SC2034 # for the scripts that source this file
fuzz_packages=(clang libclang-rt-14-dev)

# progress WHAT TOTAL: reads a count of parts done from each input line
# (numbers that add up to TOTAL, or percentages when TOTAL is 100 and the
# line is the build's own "[ 42%]"), and prints on standard error a line
# each time a fifth more is done, with the seconds since it began: enough
# to tell a slow step from a hung one, without flooding the log.
progress() {
    local what=$1 total=$2 count=0 step=1 line start=$SECONDS
    while IFS= read -r line; do
        if [ "$total" = 100 ]; then
            [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
            count=${BASH_REMATCH[1]}
        else
            [[ $line =~ ^[0-9]+$ ]] || continue
            count=$((count + line))
        fi
        if [ $((count * 5)) -ge $((step * total)) ]; then
            echo "  $what: $count of $total ($((SECONDS - start)) s)" >&2
            while [ $((count * 5)) -ge $((step * total)) ]; do step=$((step + 1)); done
        fi
    done
}

# configure_and_build BUILD_DIR [cmake options...]: the build's log goes to
# BUILD_DIR/build.log, and is shown if it fails; its progress is shown in
# fifths as it goes.
configure_and_build() {
    local dir=$1 name=${1#"$root_dir"/}
    shift
    mkdir -p "$dir"
    echo "configuring and building $name/" >&2
    cmake -S "$root_dir" -B "$dir" "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
    cmake --build "$dir" --parallel "$(nproc)" 2>&1 | tee "$dir/build.log" | progress "$name, per cent built" 100 \
        || { cat "$dir/build.log"; return 1; }
}

# The Debian mirror that debootstrap fetches from; DEBIAN_MIRROR overrides it.
debian_mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
# make_debian_root DIR [debootstrap options...]: a minimal Debian 12 root in
# DIR, made by debootstrap. Its log goes to DIR.log, and is shown if it fails.
make_debian_root() {
    local dir=$1
    shift
    debootstrap --variant=minbase "$@" bookworm "$dir" "$debian_mirror" >"$dir.log" 2>&1 \
        || { tail -n 40 "$dir.log"; return 1; }
}

# clang_tidy_over BUILD_DIR... -- CLANG_TIDY_ARGUMENTS...: runs clang-tidy,
# on all cores, over the program's own sources (tracked .cpp files) that the
# builds compile, each source once, with the compile commands of the first
# build that compiles it; headers are read through the sources. Prints what
# clang-tidy says. Fails when clang-tidy could not read every source, as a
# source it cannot read is a source nobody looked at.
clang_tidy_over() {
    local builds=() build file status=0 output
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        builds+=("$1")
        shift
    done
    shift
    local -A seen=()
    local tracked
    tracked=$(cd "$root_dir" && git ls-files -- '*.cpp' | sed "s|^|$root_dir/|")
    for build in "${builds[@]}"; do
        [ -f "$build/compile_commands.json" ] \
            || { echo "no compile_commands.json in $build (configure a build first)"; return 2; }
        local sources=()
        while read -r file; do
            [ -z "${seen[$file]:-}" ] || continue
            seen[$file]=1
            sources+=("$file")
        done < <(sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$build/compile_commands.json" \
                 | grep -Fx -e "$tracked" | sort -u)
        [ ${#sources[@]} -gt 0 ] || continue
        # The sources of one target are read as one (scripts/tidy_groups.py):
        # the headers they share are then read once, not once per source.
        # Should a group not compile as one (a name or a macro of one source
        # clashing with another's), or clang-tidy warn of anything the
        # compiler says, its sources are read again one by one, and that is
        # what counts. Each clang-tidy writes what it says to a file of its
        # own and then the number of sources it read, which the progress
        # counts.
        local parts
        parts=$(mktemp -d)
        # shellcheck disable=SC2016 # the script's own variables, expanded where it runs
        printf '%s\n' "${sources[@]}" | python3 "$root_dir/scripts/tidy_groups.py" "$build" "$build/tidy-groups" \
            | xargs -P "$(nproc)" -d '\n' -n 1 bash -c '
                parts=$1 build=$2; shift 2
                args=(); while [ "$1" != -- ]; do args+=("$1"); shift; done; shift
                IFS=$'"'"'\t'"'"' read -r -a group <<<"$1"
                if [ ${#group[@]} -gt 3 ]; then
                    part=$(mktemp "$parts/part.XXXXXX")
                    clang-tidy -p "${group[1]}" "${args[@]}" "${group[0]}" >"$part" 2>&1 \
                        && ! grep -q "\[clang-diagnostic-[^]]*\]\$" "$part" && { echo $((${#group[@]} - 2)); exit 0; }
                    echo "  clang-tidy: $(basename -a "${group[@]:2}" | paste -sd " ") do not compile as one: read one by one" >&2
                    rm "$part"
                fi
                for source in "${group[@]:2}"; do
                    part=$(mktemp "$parts/part.XXXXXX")
                    clang-tidy -p "$build" "${args[@]}" "$source" >"$part" 2>&1 || echo "$part" >>"$parts/failed"
                done
                echo $((${#group[@]} - 2))' clang-tidy "$parts" "$build" --quiet \
                --header-filter="^$root_dir/(app|bench|fuzz|model|store|tests|ui)/" \
                --extra-arg=-Wno-unknown-warning-option "$@" -- \
            | progress "clang-tidy over ${build#"$root_dir"/}, sources read" ${#sources[@]}
        output=$(cat "$parts"/part.*)
        if [ -s "$parts/failed" ]; then
            printf '%s\n' "$output" | grep -E ': (error|fatal error):' | head -n 20
            echo "clang-tidy could not read every source"
            status=2
        fi
        rm -rf "$parts"
        printf '%s\n' "$output" | grep -E ': (warning|error):' || true
    done
    return $status
}
