#!/usr/bin/env bash
# The release script's own promises, one CASE a run (each function case_CASE below), as CTest
# runs them, as ReleaseScript.CASE (label release):
#   tests/release/release_test.sh CASE
# Each runs packaging/release, as the sources hold it now (changed or not), in a throw-away
# repository of its own that holds only what the script reads, with stand-ins on the PATH for
# what it starts (the builds, the tools it checks for): so no package is built, and no root is
# needed. A stand-in can hold the run at a command of a step, for a stop, a kill or a second
# run to land there. Each case says what it checked, or which promise failed; exit 77 is a skip
# (the machine lacks what the case needs), which under CI is a failure.
set -euo pipefail

case_name=${1:-}
if [[ ! "$case_name" =~ ^[A-Za-z]+$ ]] || ! grep -q "^case_$case_name() {\$" "$0"; then
    echo "usage: release_test.sh CASE, one of: $(sed -n 's/^case_\([A-Za-z]*\)() {$/\1/p' "$0" | paste -sd ' ')" >&2
    exit 2
fi
sources=$(cd -P "$(dirname "$0")/../.." && pwd)
real_cmake=${ALEATORIO_CMAKE:-$(command -v cmake)}

fail() {
    echo "FAILED ($case_name): $*" >&2
    exit 1
}
# skip WHY: the case cannot run here; under CI that is a failure.
skip() {
    case "${CI:-}" in
        "" | 0 | false) echo "skipped: $*" && exit 77 ;;
        *) fail "cannot run: $* (CI runs every check)" ;;
    esac
}
for tool in git flock; do
    command -v "$tool" >/dev/null || skip "$tool is not on the PATH"
done

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/aleatorio-release-test.XXXXXX")
cleanup() {
    # A release still held at a pause, or a child of one, is ended with the sandbox.
    rm -f "$sandbox"/hold*
    local pid
    for pid in $(jobs -p); do
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$sandbox"
}
trap cleanup EXIT
# No one's git settings, hooks or templates but the test's own.
export HOME=$sandbox/home GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_AUTHOR_NAME=Test GIT_AUTHOR_EMAIL=test@example.invalid
export GIT_COMMITTER_NAME=Test GIT_COMMITTER_EMAIL=test@example.invalid
export GIT_AUTHOR_DATE=2026-12-24T12:00:00Z GIT_COMMITTER_DATE=2026-12-24T12:00:00Z
mkdir -p "$HOME"

# ---- The stand-ins.
#
# One script under every name in bin/. cmake runs the real one but for --workflow, which stands
# in for a build: it notes the descriptors it was given (in descriptors.PRESET.CHECKOUT), and
# writes the file the release takes; STAND_IN_FAIL=PRESET fails that build instead, and
# STAND_IN_FILL=SIZE writes a package that large, after a log line cut short. python3 and
# cmake --version say the versions STAND_IN_PYTHON and STAND_IN_CMAKE give. Every other tool of
# the release's line stands in by doing nothing; git, gzip, tar, mkdir, mv, rm, sha256sum and
# flock are the real ones. Any of them whose name and arguments match STAND_IN_FAIL_AT (grep
# -E) fails. The first of them that matches the pattern in "$sandbox/pause" holds the run,
# "before" it runs or "after", until the file the pause names ("$sandbox/hold") is gone: it
# renames the pause to "$sandbox/matched", so that no later command holds the run, and writes
# itself into "$sandbox/paused" once it holds it. Each leaves "$sandbox/began", the sign that a
# run has started its commands.
bin=$sandbox/bin
mkdir -p "$bin"
cat >"$bin/stand-in" <<EOF
#!/usr/bin/env bash
name=\${0##*/}
sandbox='$sandbox'
EOF
cat >>"$bin/stand-in" <<'EOF'
PATH=${PATH#"$sandbox/bin:"}
: >"$sandbox/began"
when=""
holding=hold
if [ -f "$sandbox/pause" ] && read -r when holding pattern <"$sandbox/pause" 2>/dev/null; then
    { grep -qE -- "$pattern" <<<"$name $*" && mv "$sandbox/pause" "$sandbox/matched"; } 2>/dev/null ||
        when=""
fi
# hold: waits a minute at most, without a child of its own that a stop would leave behind.
hold() {
    echo "$name $*" >"$sandbox/paused"
    local tick
    exec {tick}<> <(:)
    for _ in {1..600}; do
        [ -e "$sandbox/$holding" ] || break
        read -r -t 0.1 -u "$tick" || true
    done
}
[ "$when" != before ] || hold "$@"
if [ -n "${STAND_IN_FAIL_AT:-}" ] && grep -qE -- "$STAND_IN_FAIL_AT" <<<"$name $*"; then
    echo "$name: fails, as asked" >&2
    status=1
elif [ "$name" = cmake ] && [ "${1:-}" = --workflow ]; then
    preset=$3 here=${PWD##*/} checkout=${PWD%/build/release-tree/*}
    ls -l "/proc/$$/fd" >"$sandbox/descriptors.$preset.${checkout##*/}"
    echo "-- the stand-in build of $preset in $here"
    [ "${STAND_IN_FAIL:-}" != "$preset" ] || { echo "-- $preset fails, as asked" && exit 1; }
    case $preset in
        package) file=aleatorio_${here#aleatorio-}_amd64.deb ;;
        package-arm64) file=aleatorio_${here#aleatorio-}_arm64.deb ;;
        *) file=$here-win32.zip ;;
    esac
    mkdir -p build/packages
    if [ -n "${STAND_IN_FILL:-}" ]; then
        # A log cut short, as a full disk leaves it: no line end, no reason.
        printf 'file INSTALL cannot copy f'
        head -c "$STAND_IN_FILL" /dev/zero 2>/dev/null >"build/packages/$file" || exit 1
    fi
    echo "$preset of $here" >>"build/packages/$file"
    status=0
elif [ "$name" = cmake ] && [ "${1:-}" = --version ] && [ -n "${STAND_IN_CMAKE:-}" ]; then
    echo "cmake version $STAND_IN_CMAKE"
    status=0
elif [ "$name" = python3 ]; then
    echo "Python ${STAND_IN_PYTHON:-3.11.2}"
    status=0
elif [[ " cmake git gzip tar mkdir mv rm sha256sum flock " == *" $name "* ]]; then
    status=0
    "$name" "$@" || status=$?
else
    status=0
fi
[ "$when" != after ] || hold "$@"
exit "$status"
EOF
chmod +x "$bin/stand-in"
for word in cmake git gzip tar mkdir mv rm sha256sum flock \
    $(sed -n 's/^release: //p' "$sources/packaging/apt-packages"); do
    [[ "$word" != *:* ]] || continue
    ln -sf stand-in "$bin/${word#*=}"
done
# dpkg-query, for the libraries :ARCH the release line names, says they are installed.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
echo "install ok installed"
EOF
chmod +x "$bin/dpkg-query"
"$bin/dpkg-query" >/dev/null 2>&1 || skip "the programs of $sandbox do not run (a noexec TMPDIR?)"
PATH=$bin:$(dirname "$real_cmake"):$PATH
export PATH

# ---- The repository.

# make_checkout FOLDER: a repository of what the release script reads, from the sources as they
# are, with a CHANGELOG.md of its own: the releases 1.0.0 and 1.1.0, and the commit checked
# out past them, under an [Unreleased] heading.
make_checkout() {
    local folder=$1 file
    git init -q "$folder"
    for file in packaging/release packaging/apt-packages packaging/commit packaging/windows/zip.py \
        cmake/version.cmake CMakePresets.json .gitattributes .gitignore; do
        mkdir -p "$folder/$(dirname "$file")"
        cp -p "$sources/$file" "$folder/$file"
    done
    printf '# Changelog\n\n## [1.0.0] - 2026-06-01\n\n- The first release.\n' >"$folder/CHANGELOG.md"
    git -C "$folder" add -A
    git -C "$folder" commit -q -m "Release 1.0.0"
    sed -i 's/^## \[1\.0\.0\]/## [1.1.0] - 2026-12-24\n\n- The release.\n\n&/' "$folder/CHANGELOG.md"
    git -C "$folder" commit -q -a -m "Release 1.1.0"
    unreleased "$folder"
    git -C "$folder" commit -q -a -m "A change past 1.1.0"
}
# unreleased FOLDER: an [Unreleased] heading above the newest release, with a change under it.
unreleased() {
    sed -i '0,/^## \[[0-9]/s//## [Unreleased]\n\n### Changed\n\n- A change.\n\n&/' "$1/CHANGELOG.md"
}

checkout=$sandbox/aleatorio
make_checkout "$checkout"

# ---- Running a release.

# release FOLDER LOG [ARGUMENT...]: packaging/release in FOLDER, to its end; its status in
# $status.
release() {
    local folder=$1 log=$2
    shift 2
    status=0
    (cd "$folder" && timeout 60 packaging/release "$@") >"$log" 2>&1 || status=$?
}
# start_release FOLDER LOG [ARGUMENT...]: packaging/release in FOLDER in a process group of its
# own, as a shell with job control starts it; its pid in $started.
start_release() {
    local folder=$1 log=$2
    shift 2
    set -m
    # With the stops' default handling, whatever the shell that started the tests ignores.
    (cd "$folder" && exec env --default-signal=INT,TERM,HUP packaging/release "$@") >"$log" 2>&1 &
    started=$!
    set +m
}
# pause WHEN PATTERN [HOLD]: the next run is held at the first command that matches PATTERN,
# while the file HOLD (hold) is there.
pause() {
    rm -f "$sandbox/paused" "$sandbox/matched"
    touch "$sandbox/${3:-hold}"
    echo "$1 ${3:-hold} $2" >"$sandbox/pause"
}
# wait_paused: waits, ten seconds at most, until the run is held at its pause.
wait_paused() {
    for _ in $(seq 100); do
        [ -e "$sandbox/paused" ] && return 0
        sleep 0.1
    done
    fail "the run did not come to its pause ($(cat "$sandbox/pause" 2>/dev/null)) in ten seconds"
}
# go_on [HOLD]: the run held while HOLD (hold) is there goes on.
go_on() { rm -f "$sandbox/${1:-hold}"; }
# process_state PID: the state of the process PID as the system tells it (R, S, Z...), or
# nothing once it is gone. The fields of /proc/PID/stat after the program's name, which may hold
# anything, in parentheses: the state, the parent, the process group...
process_state() {
    local fields
    { read -r fields <"/proc/$1/stat"; } 2>/dev/null || return 0
    read -ra fields <<<"${fields##*) }"
    echo "${fields[0]}"
}
# ended PID: sets status to the exit status of the release PID once it ends; one still going
# after a minute has hung, and is ended with its group.
ended() {
    local state
    for _ in $(seq 600); do
        state=$(process_state "$1")
        [ -n "$state" ] && [[ "$state" != Z* ]] || break
        sleep 0.1
    done
    if [ -n "$state" ] && [[ "$state" != Z* ]]; then
        kill -KILL -- "-$1" 2>/dev/null || true
        fail "the release $1 still runs after a minute"
    fi
    status=0
    wait "$1" || status=$?
}
# stop HOW PID: Ctrl-C to the release's process group (INT), SIGTERM to it alone (TERM), or a
# terminal's hang-up to the group (HUP).
stop() {
    if [ "$1" = TERM ]; then
        kill -TERM "$2" 2>/dev/null || true
    else
        kill "-$1" -- "-$2" 2>/dev/null || true
    fi
}
# stop_status HOW: the status a run stopped so ends with, by the signal's number.
stop_status() { echo $((128 + $(kill -l "$1"))); }
# last_line LOG: the one line a run that failed ends with.
last_line() { tail -n 1 "$1"; }
# one_last_line LOG: fails unless the log ends with one error line, its only one.
one_last_line() {
    [[ "$(last_line "$1")" == "error: release: "* ]] && [ "$(grep -c '^error: release:' "$1")" -eq 1 ] ||
        fail "the run did not end with one line of its own saying why: $(cat "$1")"
}
# build_contents FOLDER: what build/ of the checkout FOLDER holds, but the files a release
# leaves on purpose (build/dist, build/release-tree).
build_contents() {
    (cd "$1/build" 2>/dev/null && find . -path ./dist -prune -o -path ./release-tree -prune -o -print | sort)
}
# dist_is WHAT FOLDER: fails unless FOLDER's build/dist holds, whole, the release WHAT names:
# "marked" (the last release, with the marker file a test put in) or "new".
dist_is() {
    local dist=$2/build/dist
    case $1 in
        marked) [ -f "$dist/marker" ] && (cd "$dist" && sha256sum --check --quiet --strict SHA256SUMS) ||
            fail "build/dist is not the last release, whole: $(ls "$dist" 2>&1)" ;;
        new) [ ! -e "$dist/marker" ] && [ "$(ls "$dist" | wc -l)" -eq 5 ] &&
            (cd "$dist" && sha256sum --check --quiet --strict SHA256SUMS) ||
            fail "build/dist is not the new release, whole: $(ls "$dist" 2>&1)" ;;
    esac
}
# a_last_release FOLDER: a release made in FOLDER, marked, to be kept or replaced.
a_last_release() {
    release "$1" "$sandbox/last.log"
    [ "$status" -eq 0 ] || fail "a release with the stand-ins failed: $(cat "$sandbox/last.log")"
    echo "the last release" >"$1/build/dist/marker"
    rm -rf "$1/build/release-tree"
}
# going GROUP: the processes of the group GROUP still running.
going() {
    local stat fields pid
    for stat in /proc/[0-9]*/stat; do
        { read -r fields <"$stat"; } 2>/dev/null || continue
        read -ra fields <<<"${fields##*) }"
        pid=${stat#/proc/} && pid=${pid%/stat}
        if [ "${fields[2]}" = "$1" ] && [ "${fields[0]}" != Z ]; then
            echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        fi
    done
}

# The steps of a release, each with a command run in it to stop it at: the step's name as the
# last line says it, and the pattern of the command.
steps=(
    "checking the tools|^python3 --version"
    "reading git's environment|^git rev-parse --local-env-vars"
    "taking build/|^git status"
    "reading the commit's version|^git init"
    "applying the release rule|ALEATORIO_SNAPSHOT"
    "making the source archive|^tar -xzf"
    "building aleatorio_1.1.0+git20261224.120000.HASH_amd64.deb|^cmake --workflow --preset package\$"
    "building aleatorio_1.1.0+git20261224.120000.HASH_arm64.deb|^cmake --workflow --preset package-arm64"
    "building aleatorio-1.1.0+git20261224.120000.HASH-win32.zip|^cmake --workflow --preset package-windows"
    "listing the files in SHA256SUMS|^sha256sum"
)
hash=$(git -C "$checkout" rev-parse HEAD)
hash=${hash:0:$("$real_cmake" -DVARIABLE=ALEATORIO_HASH_DIGITS -P "$checkout/cmake/version.cmake")}

# ---- The cases.

case_NamesACommitByTheReleaseRule() {
    echo "== the release rule, on commits past the release"
    local past=$sandbox/past
    git clone -q "$checkout" "$past"
    git -C "$past" reset -q --hard HEAD~1
    local refusal="add a heading '## \[Unreleased\]'"
    local merge release_tree
    merge=$(git -C "$past" commit-tree 'HEAD^{tree}' -p HEAD -p HEAD~1 -m "A merge that brings nothing")
    release_tree=$(git -C "$past" rev-parse 'HEAD^{tree}')
    local rule_cases=(
        "passes|the release commit itself|true|may be named 1.1.0\$"
        "passes|a merge that brings nothing beside it|git -C \"\$past\" reset -q --hard $merge|may be named 1.1.0\$"
        "refused|an empty commit on it, which changes only the hash and time the archive carries|git -C \"\$past\" commit -q --allow-empty -m Nothing|$refusal"
        "refused|a change with no [Unreleased] heading|echo more >\"\$past/notes\" && git -C \"\$past\" add -A && git -C \"\$past\" commit -q -m More|$refusal"
        "refused|a merge of the release that brings a change|git -C \"\$past\" reset -q --hard \$(git -C \"\$past\" commit-tree \$(echo more >\"\$past/notes\" && git -C \"\$past\" add -A && git -C \"\$past\" write-tree) -p HEAD -p HEAD~1 -m Brings)|$refusal"
        "refused|a merge of two commits past the release, with its tree|a=\$(git -C \"\$past\" commit-tree $release_tree -p HEAD -m A) && b=\$(git -C \"\$past\" commit-tree $release_tree -p HEAD -m B) && git -C \"\$past\" reset -q --hard \$(git -C \"\$past\" commit-tree $release_tree -p \$a -p \$b -m Both)|$refusal"
        "passes|a change with an [Unreleased] heading|unreleased \"\$past\" && git -C \"\$past\" commit -q -a -m Unreleased|may be named 1.1.0+git"
    )
    local case wanted commit make words outcome release_commit
    release_commit=$(git -C "$past" rev-parse HEAD)
    for case in "${rule_cases[@]}"; do
        IFS='|' read -r wanted commit make words <<<"$case"
        git -C "$past" reset -q --hard "$release_commit"
        eval "$make"
        release "$past" "$sandbox/rule.log" --check
        outcome=refused
        [ "$status" -ne 0 ] || outcome=passes
        [ "$outcome" = "$wanted" ] && grep -q -- "$words" "$sandbox/rule.log" ||
            fail "$commit: $outcome, where it should be $wanted, saying $words: $(cat "$sandbox/rule.log")"
        echo "$commit: $outcome: $(last_line "$sandbox/rule.log")"
    done
}

case_TellsAShallowCloneToDeepen() {
    echo "== a shallow clone of a commit past the release is told to deepen, then refused"
    local past=$sandbox/past shallow=$sandbox/shallow
    git clone -q "$checkout" "$past"
    git -C "$past" reset -q --hard HEAD~1
    for n in 1 2 3; do
        echo "$n" >"$past/file$n" && git -C "$past" add -A && git -C "$past" commit -q -m "Change $n"
    done
    git clone -q --depth 1 "file://$past" "$shallow"
    local told=0
    for _ in 1 2 3 4 5 6; do
        release "$shallow" "$sandbox/shallow.log" --check
        [ "$status" -ne 0 ] || fail "a shallow clone of a commit past 1.1.0 passes as it"
        grep -q 'git fetch --deepen=1' "$sandbox/shallow.log" || break
        told=$((told + 1))
        git -C "$shallow" fetch -q --deepen=1
    done
    [ "$told" -gt 0 ] || fail "a clone of one commit was not told to deepen: $(cat "$sandbox/shallow.log")"
    grep -q "add a heading '## \[Unreleased\]'" "$sandbox/shallow.log" ||
        fail "deepened, it does not refuse as a full clone does: $(cat "$sandbox/shallow.log")"
    echo "told to deepen $told times, then: $(last_line "$sandbox/shallow.log")"
}

case_FailedReleaseKeepsTheLastOne() {
    echo "== a release that fails keeps the last one's files and leaves nothing behind"
    a_last_release "$checkout"
    local before preset
    before=$(build_contents "$checkout")
    for preset in package package-arm64 package-windows; do
        STAND_IN_FAIL=$preset release "$checkout" "$sandbox/failed.log"
        [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/failed.log")" = \
            "error: release: 'cmake --workflow --preset $preset' failed" ] ||
            fail "failing in $preset, it ended $status: $(cat "$sandbox/failed.log")"
        grep -q "^-- $preset fails, as asked" "$sandbox/failed.log" || fail "the failed build's log is not shown"
        dist_is marked "$checkout"
        [ "$(build_contents "$checkout")" = "$before" ] && [ ! -e "$checkout/build/release-tree" ] ||
            fail "failing in $preset, it left: $(build_contents "$checkout")"
        echo "failing in $preset: the last release kept, nothing left; $(last_line "$sandbox/failed.log")"
    done
    # The second rename failing, once the first has moved the last release aside: it goes back.
    STAND_IN_FAIL_AT='^mv .*/dist .*/build/dist$' release "$checkout" "$sandbox/failed.log"
    [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/failed.log")" = \
        "error: release: failed while putting the files into build/dist (status 1)" ] ||
        fail "failing at the second rename, it ended $status: $(cat "$sandbox/failed.log")"
    dist_is marked "$checkout"
    [ "$(build_contents "$checkout")" = "$before" ] ||
        fail "failing at the second rename, it left: $(build_contents "$checkout")"
    echo "failing at the second rename: the last release back; $(last_line "$sandbox/failed.log")"
    # And the rename that would put it back fails too: it stays, said where, and the next
    # release puts it back.
    STAND_IN_FAIL_AT='^mv -T .*/(dist|last) .*/build/dist$' release "$checkout" "$sandbox/failed.log"
    [ "$status" -eq 1 ] && [[ "$(last_line "$sandbox/failed.log")" == "error: release: failed while putting the files into build/dist (status 1); the last release is in "*"/last, which the next release puts back" ]] ||
        fail "failing at both renames, it ended $status: $(cat "$sandbox/failed.log")"
    local kept=("$checkout"/build/release-run.*/last/marker)
    [ ! -e "$checkout/build/dist" ] && [ -f "${kept[0]}" ] ||
        fail "failing at both renames, it did not keep the last release: $(build_contents "$checkout")"
    STAND_IN_FAIL=package release "$checkout" "$sandbox/failed.log"
    dist_is marked "$checkout"
    [ "$(build_contents "$checkout")" = "$before" ] ||
        fail "the release after, it left: $(build_contents "$checkout")"
    echo "failing at both renames: the last release kept in the run's folder, and put back by the next"
}

case_OneReleaseAtATimeInACheckout() {
    echo "== one release at a time in a checkout; --check and another checkout are not held up"
    local other=$sandbox/other
    git clone -q "$checkout" "$other"
    pause before '^cmake --workflow --preset package$'
    start_release "$checkout" "$sandbox/first.log"
    local first=$started
    wait_paused
    release "$checkout" "$sandbox/second.log"
    local refusal="error: release: another release is running in this checkout (build/ is taken):"
    refusal+=" wait for it to end, or stop it"
    [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/second.log")" = "$refusal" ] ||
        fail "a second release in one checkout ended $status: $(cat "$sandbox/second.log")"
    release "$checkout" "$sandbox/check.log" --check
    [ "$status" -eq 0 ] || fail "--check is refused by a release in its checkout: $(cat "$sandbox/check.log")"
    release "$other" "$sandbox/other.log"
    [ "$status" -eq 0 ] || fail "a release in another checkout was held up: $(cat "$sandbox/other.log")"
    go_on
    ended "$first"
    [ "$status" -eq 0 ] || fail "the first release did not go on: $(cat "$sandbox/first.log")"
    dist_is new "$checkout"
    # A release's build trees stay, for whoever looks into how it was made.
    [ -d "$checkout/build/release-tree" ] || fail "the release did not keep its build trees"
    # The builds are given neither of its locks: one that outlived the release would hold it.
    local descriptors=$sandbox/descriptors.package.aleatorio descriptor
    grep -q -- "-> $checkout/build/release-tree" "$descriptors" || fail "the build's descriptors are not where they are read"
    for descriptor in "$checkout/build\$" "$checkout/build/release-run\."; do
        ! grep -q -- "-> $descriptor" "$descriptors" ||
            fail "the build holds the release's lock on ${descriptor%\\*}: $(cat "$descriptors")"
    done
    echo "the second refused: $(last_line "$sandbox/second.log"); --check, another checkout and the first ended 0"
}

# stopped_at STEP PATTERN HOW [TIMES]: a release held at the command PATTERN of STEP, stopped
# HOW (INT, TERM, HUP) TIMES times in a row, a few milliseconds apart: it ends with the one line of
# that step, its processes gone, build/ as it was and the last release kept.
stopped_at() {
    local step=$1 pattern=$2 how=$3 times=${4:-1} before wanted
    before=$(build_contents "$checkout")
    pause before "$pattern"
    start_release "$checkout" "$sandbox/stopped.log"
    wait_paused
    for _ in $(seq "$times"); do
        stop "$how" "$started"
        sleep 0.005
    done
    go_on
    ended "$started"
    wanted=$(stop_status "$how")
    step=${step//HASH/$hash}
    [ "$status" -eq "$wanted" ] && [ "$(last_line "$sandbox/stopped.log")" = "error: release: stopped while $step" ] ||
        fail "stopped ($how x$times) while $step, it ended $status: $(cat "$sandbox/stopped.log")"
    one_last_line "$sandbox/stopped.log"
    # Ctrl-C reaches every process of the run. SIGTERM to the script alone leaves one started in a
    # process substitution held at its pause (its subshell is ended, not it): it ends as the hold
    # does, within a second.
    local left
    for _ in {1..30}; do
        left=$(going "$started")
        [ -n "$left" ] && [ "$how" = TERM ] || break
        sleep 0.1
    done
    [ -z "$left" ] || fail "stopped while $step, its processes go on: $left"
    [ "$(build_contents "$checkout")" = "$before" ] ||
        fail "stopped while $step, it left: $(diff <(echo "$before") <(build_contents "$checkout"))"
    dist_is marked "$checkout"
    echo "stopped ($how x$times) while $step: status $status, nothing left, the last release kept"
}

case_StopAtAnyStepLeavesNothing() {
    echo "== stopped at each step by Ctrl-C, or by SIGTERM to the script alone"
    a_last_release "$checkout"
    local entry how
    for entry in "${steps[@]}"; do
        for how in INT TERM; do
            stopped_at "${entry%%|*}" "${entry#*|}" "$how"
        done
    done
    # A terminal that hangs up, as a closed window or a lost ssh session does.
    for entry in "${steps[0]}" "${steps[6]}" "${steps[9]}"; do
        stopped_at "${entry%%|*}" "${entry#*|}" HUP
    done
    # A script that started it stops with it at the same Ctrl-C: the run ends by its signal.
    pause before "${steps[6]#*|}"
    set -m
    (cd "$checkout" && exec env --default-signal=INT bash -c 'packaging/release; echo "the caller went on"') \
        >"$sandbox/caller.log" 2>&1 &
    started=$!
    set +m
    wait_paused
    stop INT "$started"
    go_on
    ended "$started"
    ! grep -q "the caller went on" "$sandbox/caller.log" ||
        fail "a script that started the release went on after Ctrl-C: $(cat "$sandbox/caller.log")"
    echo "a script that started it, stopped with it: status $status"
    # --check, at its own steps: it checks only git and CMake.
    local before
    before=$(build_contents "$checkout")
    for entry in "checking the tools|^cmake --version" "${steps[1]}" "${steps[3]}" "${steps[4]}"; do
        pause before "${entry#*|}"
        start_release "$checkout" "$sandbox/check.log" --check
        wait_paused
        stop INT "$started"
        go_on
        ended "$started"
        [ "$status" -eq 130 ] && [ "$(last_line "$sandbox/check.log")" = "error: release: stopped while ${entry%%|*}" ] ||
            fail "--check stopped while ${entry%%|*} ended $status: $(cat "$sandbox/check.log")"
        [ "$(build_contents "$checkout")" = "$before" ] || fail "a stopped --check left: $(build_contents "$checkout")"
        echo "--check stopped while ${entry%%|*}: status $status, nothing left"
    done
}

case_StopsDuringTheEndWaitForIt() {
    echo "== stopped twice, or many times, and during the clean-up"
    a_last_release "$checkout"
    local entry
    for entry in "${steps[3]}" "${steps[6]}" "${steps[8]}"; do
        stopped_at "${entry%%|*}" "${entry#*|}" INT 2
        stopped_at "${entry%%|*}" "${entry#*|}" TERM 2
        stopped_at "${entry%%|*}" "${entry#*|}" INT 20
    done
    # Stops while the clean-up removes the run's folder: it goes on to the end all the same.
    local how before
    before=$(build_contents "$checkout")
    for how in INT TERM; do
        pause before "^rm -rf .*/build/release-run\."
        STAND_IN_FAIL=package start_release "$checkout" "$sandbox/cleanup.log"
        wait_paused
        for _ in $(seq 10); do
            stop "$how" "$started"
            sleep 0.005
        done
        go_on
        ended "$started"
        [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/cleanup.log")" = \
            "error: release: 'cmake --workflow --preset package' failed" ] ||
            fail "stopped ($how) during the clean-up, it ended $status: $(cat "$sandbox/cleanup.log")"
        one_last_line "$sandbox/cleanup.log"
        [ "$(build_contents "$checkout")" = "$before" ] && [ ! -e "$checkout/build/release-tree" ] ||
            fail "stopped ($how) during the clean-up, it left: $(build_contents "$checkout")"
        dist_is marked "$checkout"
        echo "stopped ($how x10) during the clean-up: the clean-up went on; $(last_line "$sandbox/cleanup.log")"
    done
}

case_StoppedAtRandomMomentsEndsWhole() {
    echo "== stopped once or more at moments drawn at random: one last line, one whole release"
    local delay times how before made=0 stopped=0
    for _ in {1..24}; do
        a_last_release "$checkout"
        before=$(build_contents "$checkout")
        delay=$(printf '0.%03d' $((RANDOM % 400)))
        times=$((1 + RANDOM % 3))
        how=INT
        [ $((RANDOM % 2)) -eq 0 ] || how=TERM
        # From the script's first stand-in on: a stop that ends bash before it has read the
        # script's first lines is none of the script's.
        rm -f "$sandbox/began"
        start_release "$checkout" "$sandbox/random.log"
        for _ in {1..1000}; do
            [ ! -e "$sandbox/began" ] || break
            sleep 0.01
        done
        sleep "$delay"
        for _ in $(seq "$times"); do
            stop "$how" "$started"
            sleep "0.00$((RANDOM % 10))"
        done
        ended "$started"
        if [ "$status" -eq 0 ]; then
            # Done before the stop, or stopped once the renames had begun.
            dist_is new "$checkout"
            ! grep -q '^error:' "$sandbox/random.log" || fail "ended 0, saying: $(cat "$sandbox/random.log")"
            made=$((made + 1))
        else
            # Stopped, or failed at what a stop cut short: the last release kept.
            [ -s "$sandbox/random.log" ] || fail "stopped ($how x$times after $delay s), it ended $status, saying nothing"
            one_last_line "$sandbox/random.log"
            dist_is marked "$checkout"
            stopped=$((stopped + 1))
        fi
        [ "$(build_contents "$checkout")" = "$before" ] ||
            fail "stopped ($how x$times after $delay s), it left: $(build_contents "$checkout")"
        echo "stopped ($how x$times after $delay s): status $status, $(last_line "$sandbox/random.log")"
    done
    echo "$made made, $stopped stopped"
}

case_StopDuringTheRenamesEndsAsMade() {
    echo "== stopped while the new release takes the last one's place"
    local rename how
    for rename in "^mv .*/build/dist .*/last\$" "^mv .*/dist .*/build/dist\$"; do
        for how in INT TERM; do
            a_last_release "$checkout"
            pause after "$rename"
            start_release "$checkout" "$sandbox/renames.log"
            wait_paused
            for _ in 1 2 3; do
                stop "$how" "$started"
                sleep 0.005
            done
            go_on
            ended "$started"
            # From the first rename on, the run ends as made.
            [ "$status" -eq 0 ] && ! grep -q '^error:' "$sandbox/renames.log" ||
                fail "stopped ($how) after '$rename', it ended $status: $(cat "$sandbox/renames.log")"
            dist_is new "$checkout"
            [ -z "$(build_contents "$checkout" | grep release-run)" ] ||
                fail "stopped ($how) after '$rename', it left: $(build_contents "$checkout")"
            echo "stopped ($how x3) after '$rename': status 0, the new release in build/dist"
        done
    done
}

case_OutputClosedStopsTheRunUntilTheRenames() {
    echo "== the reader of the output gone: a stop before the renames, no failure after them"
    a_last_release "$checkout"
    local before statuses
    before=$(build_contents "$checkout")
    # head takes the first line and goes; the run's next line finds no reader.
    pause before '^tar -xzf'
    {
        (cd "$checkout" && exec env --default-signal=PIPE packaging/release 2>"$sandbox/closed.log") |
            { head -n 1 >/dev/null && go_on; }
        statuses=("${PIPESTATUS[@]}")
    } || true
    [ "${statuses[0]}" -eq "$(stop_status PIPE)" ] &&
        [[ "$(last_line "$sandbox/closed.log")" == "error: release: stopped while "* ]] ||
        fail "its output closed, it ended ${statuses[0]}: $(cat "$sandbox/closed.log")"
    one_last_line "$sandbox/closed.log"
    dist_is marked "$checkout"
    [ "$(build_contents "$checkout")" = "$before" ] || fail "its output closed, it left: $(build_contents "$checkout")"
    echo "its output closed before the renames: status ${statuses[0]}, $(last_line "$sandbox/closed.log")"
    # Gone while the new files take the last ones' place: the last lines find no reader, and
    # the run is made all the same.
    pause after '^mv .*/dist .*/build/dist$'
    mkfifo "$sandbox/out"
    start_release "$checkout" "$sandbox/out"
    local reader
    cat "$sandbox/out" >/dev/null &
    reader=$!
    wait_paused
    kill "$reader" && wait "$reader" || true
    go_on
    ended "$started"
    [ "$status" -eq 0 ] || fail "its output closed after the renames, it ended $status"
    dist_is new "$checkout"
    echo "its output closed after the renames: status 0, the new release in build/dist"
}

case_CheckKeepsItsFolderBesideAClearingRelease() {
    echo "== a --check beside releases that clear leftovers is neither held up nor failed"
    local pattern
    # Its folder made but not yet opened, or opened but not yet locked: a release clears it,
    # and the check makes another, which it locks, so that a second release leaves it alone.
    for pattern in "after|^mkdir .*/build/release-run\." "before|^flock -n [0-9]+$"; do
        pause "${pattern%%|*}" "${pattern#*|}"
        start_release "$checkout" "$sandbox/check.log" --check
        local check=$started
        wait_paused
        STAND_IN_FAIL=package release "$checkout" "$sandbox/clearing.log"
        [ "$status" -eq 1 ] || fail "the clearing release ended $status: $(cat "$sandbox/clearing.log")"
        pause before ALEATORIO_SNAPSHOT hold.again
        go_on
        wait_paused
        STAND_IN_FAIL=package release "$checkout" "$sandbox/clearing.log"
        [ "$status" -eq 1 ] || fail "the second clearing release ended $status: $(cat "$sandbox/clearing.log")"
        go_on hold.again
        ended "$check"
        [ "$status" -eq 0 ] || fail "a --check held ${pattern%%|*} '${pattern#*|}' failed: $(cat "$sandbox/check.log")"
        [ -z "$(build_contents "$checkout" | grep release-run)" ] ||
            fail "the --check left: $(build_contents "$checkout")"
        echo "a --check held ${pattern%%|*} '${pattern#*|}' while two releases cleared build/: $(last_line "$sandbox/check.log")"
    done
}

case_NextReleaseClearsAKilledRun() {
    echo "== a run killed outright: the next release clears what it left, and puts the last one back"
    local entry when pattern dist before
    for entry in "after|^cmake --workflow --preset package-arm64|marked" \
        "after|^mv .*/build/dist .*/last\$|marked" "before|^rm -rf .*/build/release-run\.|new"; do
        IFS='|' read -r when pattern dist <<<"$entry"
        a_last_release "$checkout"
        before=$(build_contents "$checkout")
        pause "$when" "$pattern"
        start_release "$checkout" "$sandbox/killed.log"
        wait_paused
        kill -KILL -- "-$started"
        ended "$started"
        go_on
        [ "$status" -eq 137 ] || fail "the killed release ended $status: $(cat "$sandbox/killed.log")"
        # Every process of it gone, the last of which drops its lock.
        for _ in {1..100}; do
            [ -n "$(going "$started")" ] || break
            sleep 0.1
        done
        [ -n "$(build_contents "$checkout" | grep release-run)" ] ||
            fail "killed $when '$pattern', it left nothing: the case shows nothing"
        # A --check beside the leftovers is neither held up nor made to fail, and keeps its own
        # folder from the release that clears them.
        pause before "ALEATORIO_SNAPSHOT"
        start_release "$checkout" "$sandbox/check.log" --check
        local check=$started
        wait_paused
        # The next release fails at its first build, so that build/dist stays as it put it.
        STAND_IN_FAIL=package release "$checkout" "$sandbox/next.log"
        [ "$status" -eq 1 ] || fail "the release after a killed one ended $status: $(cat "$sandbox/next.log")"
        go_on
        ended "$check"
        [ "$status" -eq 0 ] || fail "a --check beside a killed run's leftovers failed: $(cat "$sandbox/check.log")"
        dist_is "$dist" "$checkout"
        if [[ "$pattern" == *last* ]]; then
            grep -q "^== release: the last release, left in .* by a run that was killed, is back in build/dist" \
                "$sandbox/next.log" || fail "the next release does not say it put the last one back"
        fi
        [ "$(build_contents "$checkout")" = "$before" ] ||
            fail "killed $when '$pattern', the next release left: $(build_contents "$checkout")"
        echo "killed $when '$pattern': the next release cleared its folder, build/dist the $dist release"
    done
}

case_RefusesUpFront() {
    echo "== refused up front, before any build and before the warning of uncommitted changes"
    local other=$sandbox/other worktree=$sandbox/worktree
    git clone -q "$checkout" "$other"
    git -C "$checkout" worktree add -q "$worktree"
    echo "A change not committed." >>"$checkout/CHANGELOG.md"
    local folder setting refusal
    while IFS='|' read -r folder setting refusal; do
        rm -f "$sandbox"/descriptors.*
        status=0
        (cd "$folder" && eval "export $setting" && timeout 20 packaging/release) >"$sandbox/refused.log" 2>&1 ||
            status=$?
        if [ -n "$refusal" ]; then
            [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/refused.log")" = "error: release: $refusal" ] ||
                fail "with $setting, a release ended $status: $(cat "$sandbox/refused.log")"
            ! grep -q '^warning: release:' "$sandbox/refused.log" && [ ! -e "$sandbox/descriptors.package" ] ||
                fail "with $setting, the release was refused only later: $(cat "$sandbox/refused.log")"
        else
            [ "$status" -eq 0 ] || fail "with $setting, a release ended $status: $(cat "$sandbox/refused.log")"
        fi
        echo "with $setting: status $status, $(last_line "$sandbox/refused.log")"
    done <<EOF
$checkout|STAND_IN_PYTHON=3.6.15|this machine lacks: python3 3.7 or later ($bin/python3 is 3.6.15)
$checkout|STAND_IN_CMAKE=3.22.1|this machine lacks: cmake 3.25.0 or later ($bin/cmake is 3.22.1)
$checkout|GIT_DIR=\$other/.git|git's environment names another repository than this checkout's: GIT_DIR=$other/.git (unset it, or run this in that repository's checkout)
$checkout|GIT_WORK_TREE=\$other|git's environment names another repository than this checkout's: GIT_WORK_TREE=$other (unset it, or run this in that repository's checkout)
$worktree|GIT_DIR=\$checkout/.git|git's environment names another repository than this checkout's: GIT_DIR=$checkout/.git (unset it, or run this in that repository's checkout)
$checkout|GIT_DIR=.git GIT_INDEX_FILE=.git/index.lock|
$worktree|GIT_DIR=\$checkout/.git/worktrees/worktree|
EOF
}

case_FullDiskIsSaidOnALineOfItsOwn() {
    echo "== on a full disk the last line is a line of its own, and says the disk is full"
    command -v unshare >/dev/null || skip "unshare is not on the PATH"
    unshare -rm true 2>/dev/null || skip "no user namespaces here (unshare -rm), to mount a tmpfs in"
    mkdir -p "$checkout/build"
    # The size of build/, of each stand-in package (or a line), and whether the release is made.
    local size fill made line
    while read -r size fill made; do
        status=0
        (cd "$checkout" && STAND_IN_FILL=${fill#line} unshare -rm bash -c \
            "mount -t tmpfs -o size=$size tmpfs build && timeout 60 packaging/release") \
            >"$sandbox/full.log" 2>&1 || status=$?
        line=$(last_line "$sandbox/full.log")
        if "$made"; then
            [ "$status" -eq 0 ] || fail "on a build/ of $size, the release failed: $(cat "$sandbox/full.log")"
        else
            [ "$status" -ne 0 ] || fail "on a build/ of $size, the release was made: $(cat "$sandbox/full.log")"
            one_last_line "$sandbox/full.log"
            [[ "$line" == *": build/ is full ("[0-9]*" KB free)" ]] ||
                fail "on a full build/ of $size (packages of $fill), the last line: $line"
        fi
        echo "build/ of $size, packages of $fill: status $status, $line"
    done <<EOF
64k line false
256k line true
256k 2M false
8m 2M false
32m 2M true
EOF
}

case_UpFrontCheckNamesEveryCompiler() {
    echo "== the up-front check names every compiler the release's builds run"
    local tools compiler
    tools=" $(sed -n 's/^release: //p' "$sources/packaging/apt-packages") "
    for compiler in g++ $(sed -n 's/^set(CMAKE_\(CXX\|RC\)_COMPILER \([^ )]*\))$/\2/p' "$sources"/cmake/*.cmake); do
        [[ "$tools" == *" $compiler "* || "$tools" == *"=$compiler "* ]] ||
            fail "packaging/apt-packages: the release line does not name $compiler"
        echo "named: $compiler"
    done
}

"case_$case_name"
echo "passed: $case_name"
