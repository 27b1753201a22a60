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

# Where tools/setup-and-run installs Tarnek for the user who runs it, with no
# root, and tools/uninstall removes it from: the program in ~/.local/bin, the
# desktop file, metainfo and icons under ~/.local/share, the default XDG data
# folder, where desktops look for a user's menu entries and icons.
user_prefix=$HOME/.local
user_data=$user_prefix/share

# Menus and icon themes read their folders themselves. Where a cache of one
# is there, it is brought up to date, so that it does not hide what changed;
# none is made where there was none, since a cache that later installs do not
# refresh would hide what they add (GTK trusts an icon cache that is newer
# than its folder). Both tools are optional.
refresh_desktop_caches() {
    if [ -f "$user_data/applications/mimeinfo.cache" ] &&
        command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$user_data/applications" || true
    fi
    icons=$user_data/icons/hicolor
    if [ -f "$icons/icon-theme.cache" ]; then
        if command -v gtk-update-icon-cache >/dev/null 2>&1; then
            gtk-update-icon-cache -q -t -f "$icons" || true
        else
            # A cache older than its folder is not used.
            touch "$icons"
        fi
    fi
}

# Installs the build in folder BUILD for this user, as cmake's install rules
# say (the desktop file's Exec then names $user_prefix/bin/Tarnek).
install_for_user() { # BUILD
    step "Installing Tarnek in $user_prefix: the program, a menu entry and icons (tools/uninstall removes them)…"
    if ! cmake --install "$1" --prefix "$user_prefix" >"$1/install.log"; then
        tail -n 20 "$1/install.log" >&2
        die "installing Tarnek in $user_prefix failed (whole log: $1/install.log)."
    fi
    refresh_desktop_caches
    case ":$PATH:" in
    *":$user_prefix/bin:"*) ;;
    *) echo "($user_prefix/bin is not on PATH here: in a terminal, start Tarnek as $user_prefix/bin/Tarnek.)" ;;
    esac
    # A desktop given another data folder does not look in this one.
    case ${XDG_DATA_HOME:-$user_data} in
    "$user_data" | "$user_data/") ;;
    *) echo "warning: XDG_DATA_HOME is $XDG_DATA_HOME, where the desktop looks for menu entries instead of $user_data: start Tarnek as $user_prefix/bin/Tarnek." >&2 ;;
    esac
}
