# SPDX-License-Identifier: MIT
# Shared by tools/setup-and-run and tools/setup-and-test (sourced, not run,
# from the top of the clone): the checks before anything is written, and the
# build in ./build, each step announced on one line.

# Parallel jobs: CMake's and CTest's own variables, else every core.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
test_jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

step() { echo "$*"; }
die() { echo "$(basename "$0"): $*" >&2; exit 1; }

# Runs one step: announces it, keeps the command's output in LOG, and on
# failure names the step and shows the end of that log. The shell does not
# stop at a failure (set -e) inside a command whose status it tests: a
# function given here returns at its first failure itself.
logged_step() { # LOG DESCRIPTION COMMAND...
    log=$1
    what=$2
    shift 2
    step "$what"
    if ! "$@" >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        die "step \"${what%…}\" failed (above: the end of its log; whole log: $log)."
    fi
}

user_name() { # UID
    id -nu "$1" 2>/dev/null || echo "user $1"
}

# Files written in a clone by another user (root, typically) would stop its
# owner's next build and could not be removed by them: the set-up runs only
# as the owner of the clone and of an existing build folder (build/ unless
# another is named).
check_owner() { # COMMAND NAME FOR THE MESSAGE, e.g. "tools/packages test"; [FOLDER]
    folder=${2:-build}
    me=$(id -u)
    owner=$(stat -c %u .)
    if [ "$me" != "$owner" ]; then
        name=$(user_name "$owner")
        if [ "$me" = 0 ]; then
            die "this clone belongs to $name, and files that root makes here would stop $name's next build.
Run $0 as $name (without sudo). If $name cannot use sudo, install the packages as root
first, which writes nothing here:  $PWD/$1"
        fi
        die "this clone belongs to $name: run $0 as $name, or clone the project yourself."
    fi
    if [ -e "$folder" ] && [ "$(stat -c %u "$folder")" != "$me" ]; then
        name=$(user_name "$(stat -c %u "$folder")")
        die "$folder/ belongs to $name (made by an earlier run as $name), so this user cannot rebuild it.
Remove it as $name (for root: sudo rm -rf $PWD/$folder), then run $0 again."
    fi
}

# Configures and builds ./build with the given CMake options. The tools'
# output goes to build/*.log, shown when a step fails; warnings and errors
# stay on the terminal.
build() { # CMAKE OPTIONS...
    step "Building Tarnek in build/ (a first build takes up to a minute)…"
    mkdir -p build
    if ! cmake -S . -B build "$@" >build/configure.log; then
        tail -n 20 build/configure.log >&2
        die "configuring the build failed (whole log: build/configure.log)."
    fi
    if ! cmake --build build -j "$jobs" >build/build.log; then
        tail -n 20 build/build.log >&2
        die "the build failed (whole log: build/build.log)."
    fi
}
