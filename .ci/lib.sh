# shellcheck shell=bash
# Sourced by the CI scripts: installs, quietly, the Debian packages a fresh machine lacks, and
# makes the Wine prefix (bench/run makes its own with it too). What changes the machine (its
# packages, its locales, a Wine prefix) runs one script at a time, holding the lock below, as
# CI runs stages side by side: apt-get and dpkg refuse to run beside each other rather than
# wait, and two wineboots break the prefix they make.
machine_lock=/tmp/aleatorio-ci-machine.$UID.lock

# In a script run with set -e, a command that fails ends it, and one inside $(...) ends it with
# no word of its own: say which command failed, and where, so that a stage never fails without
# a reason. Functions and subshells say it too (-E), from where the command failed.
if [[ $- == *e* ]]; then
    set -E
    trap 'echo "error: ${BASH_SOURCE[0]:-$0}:$LINENO: status $? from: $BASH_COMMAND" >&2' ERR
fi

# shellcheck source=packaging/installed.sh
. "$(dirname "${BASH_SOURCE[0]}")/../packaging/installed.sh"

# missing_packages: the packages among the arguments that are not installed yet.
missing_packages() {
    local pkg
    for pkg in "$@"; do
        installed "$pkg" || printf '%s ' "$pkg"
    done
}

# needs WAY: the Debian packages WAY needs (a stage, a release, a benchmark), one a line, as
# packaging/apt-packages lists them.
needs() {
    local list
    list=$(dirname "${BASH_SOURCE[0]}")/../packaging/apt-packages
    if ! grep -q "^$1: " "$list"; then
        echo "error: $list has no line '$1: PACKAGE...'" >&2
        return 1
    fi
    sed -n "s/^$1: //p" "$list" | tr ' ' '\n' | sed 's/=.*//'
}

# install_needs WAY: installs the packages WAY needs that are not there yet.
install_needs() {
    local packages
    packages=$(needs "$1") || return 1
    # shellcheck disable=SC2086
    install_missing $packages
}

# install_missing: installs those of the packages that are not there yet; a name ending in
# :ARCH (i386, arm64) adds that architecture first. Fails, saying so, when it cannot.
install_missing() {
    flock 9
    local missing arch
    missing=$(missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "== installing: $missing"
    for arch in $(tr ' ' '\n' <<<"$missing" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u); do
        if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            echo "== adding the architecture $arch"
            dpkg --add-architecture "$arch"
        fi
    done
    # shellcheck disable=SC2086
    if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing; } \
        >/dev/null; then
        echo "error: cannot install $missing: the check that needs them cannot run" >&2
        return 1
    fi
} 9>"$machine_lock"

# wine_prefix [FOLDER]: makes the Wine prefix the Windows program is run in, FOLDER (by default
# CI's, build/wine-e2e/wineprefix), once, and exports it. Made before any run: runs started in
# parallel on a prefix not made yet fail. Without Mono and Gecko, which a console program does
# not need.
wine_prefix() {
    flock 9
    export WINEPREFIX=${1:-$PWD/build/wine-e2e/wineprefix} WINEDEBUG=-all
    echo "== Wine prefix: $WINEPREFIX"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        # (The Wine server it starts lives on: it must not hold the lock.)
        WINEDLLOVERRIDES='mscoree,mshtml=' wineboot -i 9>&-
        wineserver -w
    fi
} 9>"$machine_lock"

# ensure_locales LOCALE...: generates those of the locales given (as es_ES.UTF-8) that the
# machine lacks, for the tools and tests that run in them.
ensure_locales() {
    flock 9
    local locale missing=()
    for locale in "$@"; do
        grep -qix "${locale/UTF-8/utf8}" <<<"$(locale -a)" || missing+=("$locale")
    done
    [ "${#missing[@]}" -gt 0 ] || return 0
    echo "== generating locales: ${missing[*]}"
    for locale in "${missing[@]}"; do
        sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
    done
    locale-gen >/dev/null
} 9>"$machine_lock"
