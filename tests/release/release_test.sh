#!/usr/bin/env bash
# The release script's promises (CONTRIBUTING.md, "Releases"), one CASE a run (each function
# case_CASE below), as CTest runs them, as ReleaseScript.CASE (label release):
#   tests/release/release_test.sh CASE
# Each runs packaging/release, as the sources hold it now, in a throw-away repository that holds
# only what the script reads, with tests/release/stand-in on the PATH for the commands it starts:
# so no package is built, and no root is needed. The stand-in logs every call, and can hold the
# run at any one of them, for a stop, a kill or a second run to land there. Exit 77 is a skip
# (the machine lacks what the case needs), which under CI, by the rule of tests/needs.h, fails.
# The random moments replay from the seed they print: ALEATORIO_RELEASE_SEED=N.
set -euo pipefail

case_name=${1:-}
if [[ ! "$case_name" =~ ^[A-Za-z]+$ ]] || ! grep -q "^case_$case_name() {\$" "$0"; then
    echo "usage: release_test.sh CASE, one of: $(sed -n 's/^case_\([A-Za-z]*\)() {$/\1/p' "$0" | paste -sd ' ')" >&2
    exit 2
fi
here=$(cd -P "$(dirname "$0")" && pwd)
sources=$(cd "$here/../.." && pwd)
real_cmake=${ALEATORIO_CMAKE:-$(command -v cmake)}

fail() {
    echo "FAILED ($case_name): $*" >&2
    exit 1
}
skip() {
    case "${CI:-}" in
        "" | 0 | false) echo "skipped: $*" && exit 77 ;;
        *) fail "cannot run: $* (CI runs every check)" ;;
    esac
}
for tool in git flock python3 setsid; do
    command -v "$tool" >/dev/null || skip "$tool is not on the PATH"
done

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/aleatorio-release-test.XXXXXX")
cleanup() {
    # A release still held, or a child of one, is ended with the sandbox.
    touch "$sandbox/go" 2>/dev/null || true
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

# ---- The stand-ins: every tool of the release's line, and the commands the script starts.
bin=$sandbox/bin
export STAND_IN_DIR=$sandbox/stand-in
# The releases' temporary folder, which a run that ends leaves empty.
tmp=$sandbox/tmp
mkdir -p "$bin" "$STAND_IN_DIR" "$tmp"
for word in cmake git gzip tar rm mkdir mv cp find sha256sum python3 dpkg-query \
    $(sed -n 's/^release: //p' "$sources/packaging/apt-packages"); do
    [[ "$word" == *:* ]] || ln -sf "$here/stand-in" "$bin/${word#*=}"
done
"$bin/dpkg-query" >/dev/null 2>&1 || skip "the stand-ins in $bin do not run (a noexec TMPDIR?)"
PATH=$(dirname "$real_cmake"):$PATH

# ---- The repository.

# make_checkout FOLDER: a repository of what the release script reads, from the sources as they
# are, with a CHANGELOG.md of its own: the releases 1.0.0 and 1.1.0, and the commit checked
# out past them, under an [Unreleased] heading.
make_checkout() {
    local folder=$1 file
    git init -q "$folder"
    for file in packaging/release packaging/installed.sh packaging/apt-packages packaging/commit \
        packaging/windows/zip.py cmake/version.cmake CMakePresets.json .gitattributes .gitignore; do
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

# start_release FOLDER LOG [ARGUMENT...]: packaging/release in FOLDER, in a process group of its
# own as a shell with job control starts it, with the stops' default handling whatever the
# caller's; its pid in $started. The stand-in's log of calls begins anew.
start_release() {
    local folder=$1 log=$2
    shift 2
    rm -f "$STAND_IN_DIR"/{commands,held,go}
    (cd "$folder" && PATH=$bin:$PATH TMPDIR=$tmp STAND_IN_HOLD=$hold exec setsid \
        env --default-signal=INT,TERM,HUP,PIPE packaging/release "$@") >"$log" 2>&1 &
    started=$!
    hold=""
}
# running PID: whether the process PID is there, and not a zombie.
running() {
    local state
    state=$(sed -n 's/^State:\t\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}
# processes GROUP: each live process of the process group GROUP with its command, its state and
# its signals (blocked, ignored, caught), for a run that hangs to explain itself.
processes() {
    local stat fields pid
    for stat in /proc/[0-9]*/stat; do
        { read -r fields <"$stat"; } 2>/dev/null || continue
        read -ra fields <<<"${fields##*) }"
        [ "${fields[2]}" = "$1" ] && [ "${fields[0]}" != Z ] || continue
        pid=${stat#/proc/} pid=${pid%/stat}
        echo "  $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        grep -E '^(State|PPid|SigBlk|SigIgn|SigCgt):' "/proc/$pid/status" 2>/dev/null | paste -sd ' '
    done
}
# ended PID: sets status to the exit status of the release PID once it ends. One still going
# after two minutes has hung: its processes are recorded, and ended with its group.
ended() {
    local deadline=$((SECONDS + 120)) left
    while running "$1"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            left=$(processes "$1")
            kill -KILL -- "-$1" 2>/dev/null || true
            fail "the release $1 still runs after two minutes, its processes:"$'\n'"$left"
        fi
        sleep 0.05
    done
    status=0
    # (Without bash's notice of a job a signal ended.)
    { wait "$1"; } 2>/dev/null || status=$?
}
# release FOLDER LOG [ARGUMENT...]: packaging/release in FOLDER, to its end.
release() {
    start_release "$@"
    ended "$started"
}
# held_at N: the next run is held at the stand-in's call N. held: waits until the run is held
# (its call's line in $held), or has ended without (fails). go_on: the held call goes on.
hold=""
held_at() { hold=$1; }
held() {
    local deadline=$((SECONDS + 60))
    until [ -e "$STAND_IN_DIR/held" ]; do
        running "$started" || return 1
        [ "$SECONDS" -lt "$deadline" ] || fail "the run did not come to its held call in a minute"
        sleep 0.02
    done
    held=$(cat "$STAND_IN_DIR/held")
}
go_on() { touch "$STAND_IN_DIR/go"; }
# traps_set PID: waits until the release PID catches the stops (HUP, TERM, PIPE: bash catches
# INT of its own), or has ended.
traps_set() {
    local caught deadline=$((SECONDS + 60))
    while running "$1"; do
        caught=$(sed -n 's/^SigCgt:\t//p' "/proc/$1/status" 2>/dev/null) || return 0
        [ $((0x${caught:-0} & 0x5001)) -ne $((0x5001)) ] || return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "the release $1 set no traps in a minute"
        sleep 0.001
    done
}
# stop HOW PID: Ctrl-C to the release's process group (INT), SIGTERM to it alone (TERM), a
# terminal's hang-up to the group (HUP), or the group killed outright (KILL).
stop() {
    if [ "$1" = TERM ]; then
        kill -TERM "$2" 2>/dev/null || true
    else
        kill "-$1" -- "-$2" 2>/dev/null || true
    fi
}
signal_status() { echo $((128 + $(kill -l "$1"))); }
last_line() { tail -n 1 "$1"; }
# one_last_line LOG: fails unless the log ends with one error line, its only one.
one_last_line() {
    [[ "$(last_line "$1")" == "error: release: "* ]] && [ "$(grep -c '^error: release:' "$1")" -eq 1 ] ||
        fail "the run did not end with one line of its own saying why: $(cat "$1")"
}
# build_contents FOLDER: what build/ of the checkout FOLDER holds but build/dist's files and the
# build trees a release keeps (build/release-tree).
build_contents() {
    (cd "$1/build" 2>/dev/null && find . -path ./dist -prune -o -path ./release-tree -prune -o -print | sort)
}
# dist_is WHAT FOLDER: fails unless FOLDER's build/dist holds, whole, the release WHAT names:
# "marked" (the last release, with the marker file a test put in), "new", or "whole" (either).
dist_is() {
    local dist=$2/build/dist
    [ -d "$dist" ] && [ ! -L "$dist" ] && (cd "$dist" && sha256sum --check --quiet --strict SHA256SUMS) &&
        case $1 in
            marked) [ -f "$dist/marker" ] ;;
            new) [ ! -e "$dist/marker" ] && [ "$(ls "$dist" | wc -l)" -eq 5 ] ;;
            whole) [ -f "$dist/marker" ] || [ "$(ls "$dist" | wc -l)" -eq 5 ] ;;
        esac 2>/dev/null ||
        fail "build/dist is not the $1 release, whole: $(ls -l "$dist" 2>&1)"
}
# a_last_release FOLDER: a release made in FOLDER, marked, to be kept or replaced.
a_last_release() {
    release "$1" "$sandbox/last.log"
    [ "$status" -eq 0 ] || fail "a release with the stand-ins failed: $(cat "$sandbox/last.log")"
    echo "the last release" >"$1/build/dist/marker"
    (cd "$1/build/dist" && rm SHA256SUMS && sha256sum -- * >../sums && mv ../sums SHA256SUMS)
    rm -rf "$1/build/release-tree"
}
# calls: how many calls of the stand-in a whole release makes, and the first of them in which
# the files take build/dist's place, in $calls and $swap.
calls() {
    a_last_release "$checkout"
    cp "$STAND_IN_DIR/commands" "$sandbox/whole"
    calls=$(wc -l <"$sandbox/whole")
    swap=$(call_of '(python3|mv) .*/build/dist$')
}
# call_of PATTERN: the first call of a whole release whose command matches PATTERN (grep -E).
call_of() {
    grep -m 1 -E "^[0-9]+ $1" "$sandbox/whole" | cut -d ' ' -f 1 | grep . ||
        fail "no call of a release matches '$1': $(cat "$sandbox/whole")"
}
# The step a stop at these calls names, beside the rest: the last line's word is the user's.
step_of() {
    case $1 in
        *" python3 -I -B - "*) echo "checking the tools" ;;
        *" git rev-parse --local-env-vars") echo "reading git's environment" ;;
        *" git status --porcelain") echo "taking build/" ;;
        *" git init "*) echo "reading the commit's version" ;;
        *ALEATORIO_SNAPSHOT*) echo "applying the release rule" ;;
        *" tar -xzf "*) echo "making the source archive" ;;
        *" cmake --workflow --preset "*) echo "running the workflow ${1##* }" ;;
        *" sha256sum "*) echo "listing the files in SHA256SUMS" ;;
    esac
}

# ---- The cases.

case_RefusesWrongArguments() {
    echo "== an unknown, an empty or a second argument: the usage line, status 2, nothing done"
    local arguments
    for arguments in "--chek" "''" "--check x" "x --check" "--check --check" "-- --check"; do
        eval "release \"\$checkout\" \"\$sandbox/usage.log\" $arguments"
        [ "$status" -eq 2 ] && [ "$(cat "$sandbox/usage.log")" = "error: release: usage: packaging/release [--check]" ] ||
            fail "with $arguments, it ended $status: $(cat "$sandbox/usage.log")"
        [ ! -s "$STAND_IN_DIR/commands" ] && [ ! -e "$checkout/build" ] ||
            fail "with $arguments, it went on: $(cat "$STAND_IN_DIR/commands" 2>/dev/null)"
        echo "with $arguments: status 2, the usage line, no command run"
    done
}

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
        # The check writes nothing into build/, not even the folder.
        [ ! -e "$past/build" ] || fail "$commit: the check wrote into build/: $(ls -a "$past/build")"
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

case_RefusesUpFront() {
    echo "== refused up front, before build/ is touched and before the warning of uncommitted changes"
    local other=$sandbox/other worktree=$sandbox/worktree
    git clone -q "$checkout" "$other"
    git -C "$checkout" worktree add -q "$worktree"
    echo "A change not committed." >>"$checkout/CHANGELOG.md"
    local python cmake
    python=$(PATH=${PATH#"$bin:"} && command -v python3)
    cmake=$bin/cmake
    local folder plant setting refusal
    while IFS='|' read -r folder plant setting refusal; do
        git -C "$checkout" checkout -q -- packaging CMakePresets.json
        eval "$plant"
        eval "export $setting"
        release "$folder" "$sandbox/refused.log"
        eval "unset $(sed 's/=[^ ]*//g' <<<"$setting")"
        if [ -n "$refusal" ]; then
            # shellcheck disable=SC2053
            [ "$status" -eq 1 ] && [[ "$(last_line "$sandbox/refused.log")" == "error: release: "$refusal ]] ||
                fail "with $setting $plant, it ended $status: $(cat "$sandbox/refused.log")"
            ! grep -q '^warning: release:' "$sandbox/refused.log" && [ ! -e "$folder/build" ] &&
                ! grep -q ' cmake --workflow' "$STAND_IN_DIR/commands" ||
                fail "with $setting $plant, the release was refused only later: $(cat "$sandbox/refused.log")"
        else
            [ "$status" -eq 0 ] || fail "with $setting, it ended $status: $(cat "$sandbox/refused.log")"
            dist_is new "$folder"
            rm -rf "$folder/build"
        fi
        echo "with $setting $plant: $(last_line "$sandbox/refused.log")"
    done <<EOF
$checkout|sed -i 's/^PYTHON_OLDEST = .*/PYTHON_OLDEST = "99.0"/' \$checkout/packaging/windows/zip.py|STAND_IN_ABSENT=|this machine lacks: python3 99.0 or later ($python is $(python3 -c 'import platform; print(platform.python_version())'))
$checkout|sed -i 's/"major": 3,/"major": 99,/' \$checkout/CMakePresets.json|STAND_IN_ABSENT=|this machine lacks: cmake 99.25.0 or later ($cmake is $("$real_cmake" --version | sed -n '1s/^cmake version //p'))
$checkout|true|STAND_IN_ABSENT=libstdc++6:arm64|this machine lacks: libstdc++6:arm64; *apt-get install libstdc++6:arm64
$checkout|true|GIT_DIR=\$other/.git|git's environment names another repository than this checkout's: GIT_DIR=$other/.git (unset it, or run this in that repository's checkout)
$checkout|true|GIT_WORK_TREE=\$other|git's environment names another repository than this checkout's: GIT_WORK_TREE=$other (unset it, or run this in that repository's checkout)
$worktree|true|GIT_DIR=\$checkout/.git|git's environment names another repository than this checkout's: GIT_DIR=$checkout/.git (unset it, or run this in that repository's checkout)
$checkout|true|GIT_DIR=.git GIT_INDEX_FILE=.git/index.lock|
$worktree|true|GIT_DIR=\$checkout/.git/worktrees/worktree|
EOF
}

case_FailedReleaseKeepsTheLastOne() {
    echo "== a release that fails keeps the last one's files, and leaves nothing behind"
    a_last_release "$checkout"
    local before preset
    before=$(build_contents "$checkout")
    for preset in package package-arm64 package-windows; do
        STAND_IN_FAIL=$preset release "$checkout" "$sandbox/failed.log"
        [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/failed.log")" = \
            "error: release: 'cmake --workflow --preset $preset' failed" ] ||
            fail "failing in $preset, it ended $status: $(cat "$sandbox/failed.log")"
        grep -q "^-- $preset fails, as asked" "$sandbox/failed.log" || fail "the failed build's log is not shown"
        one_last_line "$sandbox/failed.log"
        dist_is marked "$checkout"
        [ "$(build_contents "$checkout")" = "$before" ] && [ ! -e "$checkout/build/release-tree" ] ||
            fail "failing in $preset, it left: $(build_contents "$checkout")"
        echo "failing in $preset: the last release kept, nothing left; $(last_line "$sandbox/failed.log")"
    done
}

case_OneReleaseAtATimeInACheckout() {
    echo "== one release at a time in a checkout; --check and another checkout are not held up"
    local other=$sandbox/other first
    git clone -q "$checkout" "$other"
    calls
    held_at "$(call_of 'cmake --workflow --preset package$')"
    start_release "$checkout" "$sandbox/first.log"
    first=$started
    held || fail "the first release ended before its build: $(cat "$sandbox/first.log")"
    local stand_in=$STAND_IN_DIR
    export STAND_IN_DIR=$sandbox/second
    mkdir -p "$STAND_IN_DIR"
    release "$checkout" "$sandbox/second.log"
    local refusal="error: release: another release is running in this checkout (build/ is taken):"
    refusal+=" wait for it to end, or stop it"
    [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/second.log")" = "$refusal" ] ||
        fail "a second release in one checkout ended $status: $(cat "$sandbox/second.log")"
    release "$checkout" "$sandbox/check.log" --check
    [ "$status" -eq 0 ] || fail "--check is refused by a release in its checkout: $(cat "$sandbox/check.log")"
    release "$other" "$sandbox/other.log"
    [ "$status" -eq 0 ] || fail "a release in another checkout was held up: $(cat "$sandbox/other.log")"
    export STAND_IN_DIR=$stand_in
    go_on
    ended "$first"
    [ "$status" -eq 0 ] || fail "the first release did not go on: $(cat "$sandbox/first.log")"
    dist_is new "$checkout"
    # A release's build trees stay, for whoever looks into how it was made.
    [ -d "$checkout/build/release-tree" ] || fail "the release did not keep its build trees"
    # The builds are not given its lock: one that outlived the release would hold it.
    local descriptors=$STAND_IN_DIR/descriptors.package
    grep -q -- "-> $checkout/build/release-tree" "$descriptors" || fail "the build's descriptors are not where they are read"
    ! grep -q -- "-> $checkout/build\$" "$descriptors" ||
        fail "the build holds the release's lock on build/: $(cat "$descriptors")"
    echo "the second refused: $(last_line "$sandbox/second.log"); --check, another checkout and the first ended 0"
}

# stopped_at N HOW [TIMES]: a release held at the stand-in's call N, stopped HOW (INT, TERM,
# HUP) TIMES times in a row, a few milliseconds apart. Held before the files take build/dist's
# place, it ends by the signal with one last line that names its step, its processes gone,
# build/ as it was and the last release kept; held from then on, it ends as made.
stopped_at() {
    local n=$1 how=$2 times=${3:-1} before step
    before=$(build_contents "$checkout")
    held_at "$n"
    start_release "$checkout" "$sandbox/stopped.log"
    held || fail "the release ended before call $n: $(cat "$sandbox/stopped.log")"
    for _ in $(seq "$times"); do
        stop "$how" "$started"
        sleep 0.005
    done
    go_on
    ended "$started"
    if [ "$n" -ge "$swap" ]; then
        [ "$status" -eq 0 ] && ! grep -q '^error:' "$sandbox/stopped.log" ||
            fail "stopped ($how x$times) at '$held', it ended $status: $(cat "$sandbox/stopped.log")"
        dist_is new "$checkout"
        echo "stopped ($how x$times) at '$held': status 0, the new release in build/dist"
        a_last_release "$checkout"
        return 0
    fi
    step=$(step_of "$held")
    [ "$status" -eq "$(signal_status "$how")" ] &&
        [[ "$(last_line "$sandbox/stopped.log")" == "error: release: stopped while "${step:-*} ]] ||
        fail "stopped ($how x$times) at '$held', it ended $status: $(cat "$sandbox/stopped.log")"
    one_last_line "$sandbox/stopped.log"
    [ -z "$(processes "$started")" ] || fail "stopped at '$held', its processes go on: $(processes "$started")"
    [ "$(build_contents "$checkout")" = "$before" ] && [ -z "$(ls -A "$tmp")" ] ||
        fail "stopped at '$held', it left: $(diff <(echo "$before") <(build_contents "$checkout")) $(ls -A "$tmp")"
    dist_is marked "$checkout"
    echo "stopped ($how x$times) at '$held': status $status, $(last_line "$sandbox/stopped.log")"
}

case_StopAtAnyCallLeavesTheLastRelease() {
    echo "== stopped at each call of a release: by Ctrl-C, by SIGTERM to the script alone, by a hang-up"
    calls
    local n hows=(INT TERM HUP)
    for n in $(seq "$calls"); do
        stopped_at "$n" "${hows[n % 3]}"
    done
    # A script that started it stops with it at the same Ctrl-C: the run ends by its signal.
    held_at "$(call_of 'cmake --workflow --preset package$')"
    rm -f "$STAND_IN_DIR"/{commands,held,go}
    (cd "$checkout" && PATH=$bin:$PATH STAND_IN_HOLD=$hold exec setsid env --default-signal=INT \
        bash -c 'packaging/release; echo "the caller went on"') >"$sandbox/caller.log" 2>&1 &
    started=$!
    hold=""
    held || fail "the release ended before its build: $(cat "$sandbox/caller.log")"
    stop INT "$started"
    go_on
    ended "$started"
    ! grep -q "the caller went on" "$sandbox/caller.log" ||
        fail "a script that started the release went on after Ctrl-C: $(cat "$sandbox/caller.log")"
    echo "a script that started it, stopped with it: status $status"
}

case_StopsTwiceOrDuringTheCleanUpEndTheSame() {
    echo "== stopped twice, or many times, and during the clean-up"
    calls
    local call n
    for call in 'git init ' 'cmake --workflow --preset package$' 'cmake --workflow --preset package-windows$'; do
        n=$(call_of "$call")
        stopped_at "$n" INT 2
        stopped_at "$n" TERM 2
        stopped_at "$n" INT 20
    done
    # Stops while the clean-up removes the run's files: it goes on to the end all the same.
    local how before
    before=$(build_contents "$checkout")
    STAND_IN_FAIL=package release "$checkout" "$sandbox/cleanup.log"
    cp "$STAND_IN_DIR/commands" "$sandbox/whole"
    n=$(call_of 'rm -rf .*/build/release-tree/commit$')
    for how in INT TERM; do
        held_at "$n"
        STAND_IN_FAIL=package start_release "$checkout" "$sandbox/cleanup.log"
        held || fail "the release ended before its clean-up: $(cat "$sandbox/cleanup.log")"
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

# killed_then_cleared: after a kill, build/dist holds a whole release at once; the next release,
# which fails at its first build, leaves build/ as it was before the killed one; a --check beside
# the leftovers passes.
killed_then_cleared() {
    local what=$1 before=$2
    dist_is whole "$checkout"
    release "$checkout" "$sandbox/check.log" --check
    [ "$status" -eq 0 ] || fail "a --check beside a killed run's leftovers failed: $(cat "$sandbox/check.log")"
    local after_kill
    after_kill=$(cat "$checkout/build/dist/SHA256SUMS")
    STAND_IN_FAIL=package release "$checkout" "$sandbox/next.log"
    [ "$status" -eq 1 ] && [ "$(last_line "$sandbox/next.log")" = \
        "error: release: 'cmake --workflow --preset package' failed" ] ||
        fail "the release after one killed $what ended $status: $(cat "$sandbox/next.log")"
    [ "$(build_contents "$checkout")" = "$before" ] && [ ! -e "$checkout/build/release-tree" ] &&
        [ -z "$(ls -A "$tmp")" ] || fail "killed $what, the next release left: $(build_contents "$checkout") $(ls -A "$tmp")"
    [ "$(cat "$checkout/build/dist/SHA256SUMS")" = "$after_kill" ] ||
        fail "killed $what, the next release changed build/dist"
}

case_KilledAtAnyCallLeavesAWholeRelease() {
    echo "== killed outright at each call: build/dist whole at once, and the next release clears the rest"
    calls
    local n before
    for n in $(seq "$calls"); do
        [ -f "$checkout/build/dist/marker" ] || a_last_release "$checkout"
        before=$(build_contents "$checkout")
        held_at "$n"
        start_release "$checkout" "$sandbox/killed.log"
        held || fail "the release ended before call $n: $(cat "$sandbox/killed.log")"
        stop KILL "$started"
        ended "$started"
        go_on
        [ "$status" -eq 137 ] || fail "the killed release ended $status: $(cat "$sandbox/killed.log")"
        killed_then_cleared "at '$held'" "$before"
        echo "killed at '$held': build/dist whole, the next release cleared the rest"
    done
}

case_StoppedAtRandomMomentsEndsWhole() {
    local seed=${ALEATORIO_RELEASE_SEED:-$((SRANDOM % 100000))}
    echo "== stopped or killed at moments drawn at random (ALEATORIO_RELEASE_SEED=$seed)"
    RANDOM=$seed
    local delay times how before made=0 stopped=0 killed=0 hows=(INT TERM HUP KILL)
    a_last_release "$checkout"
    for round in {1..24}; do
        [ -f "$checkout/build/dist/marker" ] || a_last_release "$checkout"
        before=$(build_contents "$checkout")
        printf -v delay '0.%03d' $((RANDOM % 700))
        times=$((1 + RANDOM % 3))
        how=${hows[RANDOM % 4]}
        local moment="round $round: $how x$times after $delay s"
        # From the moment the script has set its traps: before that, a stop finds nothing done.
        start_release "$checkout" "$sandbox/random.log"
        traps_set "$started"
        sleep "$delay"
        for _ in $(seq "$times"); do
            stop "$how" "$started"
            sleep "0.00$((RANDOM % 10))"
        done
        ended "$started"
        if [ "$how" = KILL ] && [ "$status" -eq 137 ]; then
            killed_then_cleared "($moment)" "$before"
            killed=$((killed + 1))
        elif [ "$status" -eq 0 ]; then
            # Done before the stop, or stopped once the files were taking build/dist's place.
            dist_is new "$checkout"
            ! grep -q '^error:' "$sandbox/random.log" || fail "$moment, it ended 0, saying: $(cat "$sandbox/random.log")"
            made=$((made + 1))
        else
            [ -s "$sandbox/random.log" ] || fail "$moment, it ended $status, saying nothing"
            [ "$status" -eq "$(signal_status "$how")" ] || fail "$moment, it ended $status: $(cat "$sandbox/random.log")"
            one_last_line "$sandbox/random.log"
            dist_is marked "$checkout"
            stopped=$((stopped + 1))
        fi
        [ "$(build_contents "$checkout")" = "$before" ] || fail "$moment, it left: $(build_contents "$checkout")"
        echo "$moment: status $status, $(last_line "$sandbox/random.log")"
    done
    echo "$made made, $stopped stopped, $killed killed (ALEATORIO_RELEASE_SEED=$seed)"
}

case_OutputClosedStopsTheRunUntilTheFilesAreInPlace() {
    echo "== the reader of the output gone: a stop before the files take build/dist's place, none after"
    calls
    local before statuses
    before=$(build_contents "$checkout")
    # head takes the first line and goes; the run's next line finds no reader.
    held_at "$(call_of 'tar -xzf ')"
    rm -f "$STAND_IN_DIR"/{commands,held,go}
    {
        (cd "$checkout" && PATH=$bin:$PATH STAND_IN_HOLD=$hold exec env --default-signal=PIPE packaging/release \
            2>"$sandbox/closed.log") |
            { head -n 1 >/dev/null && go_on; }
        statuses=("${PIPESTATUS[@]}")
    } || true
    hold=""
    [ "${statuses[0]}" -eq "$(signal_status PIPE)" ] &&
        [ "$(cat "$sandbox/closed.log")" = "error: release: stopped while making the source archive" ] ||
        fail "its output closed, it ended ${statuses[0]}: $(cat "$sandbox/closed.log")"
    dist_is marked "$checkout"
    [ "$(build_contents "$checkout")" = "$before" ] || fail "its output closed, it left: $(build_contents "$checkout")"
    echo "its output closed before: status ${statuses[0]}, $(last_line "$sandbox/closed.log")"
    # Gone once the files take build/dist's place: the last lines find no reader, and the run
    # is made all the same, with nothing said of it.
    held_at "$swap"
    mkfifo "$sandbox/out"
    start_release "$checkout" "$sandbox/out"
    local reader
    cat "$sandbox/out" >/dev/null &
    reader=$!
    held || fail "the release ended before the files took build/dist's place"
    kill "$reader" && wait "$reader" || true
    go_on
    ended "$started"
    [ "$status" -eq 0 ] || fail "its output closed after, it ended $status"
    dist_is new "$checkout"
    echo "its output closed after: status 0, the new release in build/dist"
}

case_FullDiskIsSaidOnALineOfItsOwn() {
    echo "== out of space or of inodes, the last line is a line of its own that says build/ is full"
    command -v unshare >/dev/null || skip "unshare is not on the PATH"
    unshare -rm true 2>/dev/null || skip "no user namespaces here (unshare -rm), to mount a tmpfs in"
    mkdir -p "$checkout/build"
    # build/'s size and inodes; each workflow's package size and files; whether the release is
    # made; what a workflow out of space says, if not the system's message.
    local options fill files made says line
    while read -r options fill files made says; do
        rm -f "$STAND_IN_DIR"/commands
        status=0
        (cd "$checkout" && PATH=$bin:$PATH STAND_IN_FILL=$fill STAND_IN_FILES=$files STAND_IN_SAYS=$says \
            unshare -rm bash -c \
            "mount -t tmpfs -o $options tmpfs build && timeout 120 packaging/release") \
            >"$sandbox/full.log" 2>&1 || status=$?
        line=$(last_line "$sandbox/full.log")
        if "$made"; then
            [ "$status" -eq 0 ] || fail "on a build/ of $options, the release failed: $(cat "$sandbox/full.log")"
        else
            [ "$status" -ne 0 ] || fail "on a build/ of $options, it ended $status: $(cat "$sandbox/full.log")"
            one_last_line "$sandbox/full.log"
            [[ "$line" == *": build/ is full ("[0-9]*" free)" ]] ||
                fail "on a full build/ of $options (packages of $fill, $files files), the last line: $line"
        fi
        echo "build/ of $options, packages of $fill and $files files: status $status, $line"
    done <<EOF
size=64k 0 0 false
size=256k 0 0 true
size=256k 2M 0 false
size=8m 2M 0 false
size=16m 20M 0 false
size=8m 10M 0 false ar: unable to copy file 'libaleatorio_core.a'; reason: Success
size=32m 2M 0 true
size=32m,nr_inodes=400 0 1000 false
size=32m,nr_inodes=400 0 1000 false ar: could not create temporary file whilst writing archive: no more archived files
EOF
}

case_SettingsChangeNothing() {
    echo "== the maker's settings (umask, zone, locale, gzip's, git's) change nothing, and warn of nothing"
    # A collation of its own, which sorts '-' and '.' otherwise than the code points do, where
    # the machine has the locale.
    local collation=es_ES.UTF-8
    locale -a | grep -qix es_ES.utf8 || collation=C
    a_last_release "$checkout"
    rm "$checkout/build/dist/marker"
    (cd "$checkout/build/dist" && rm SHA256SUMS && sha256sum -- * >../sums && mv ../sums SHA256SUMS)
    cp -r "$checkout/build/dist" "$sandbox/plain"
    git config --file "$HOME/.gitconfig" core.autocrlf true
    git config --file "$HOME/.gitconfig" tar.umask 0077
    printf '* text eol=crlf\n' >"$checkout/.git/info/attributes"
    (umask 077 && export GIT_CONFIG_GLOBAL=$HOME/.gitconfig TZ=Asia/Kathmandu LC_ALL=$collation GZIP=--rsyncable &&
        release "$checkout" "$sandbox/settings.log" && echo "$status" >"$sandbox/status")
    [ "$(cat "$sandbox/status")" -eq 0 ] || fail "under the maker's settings: $(cat "$sandbox/settings.log")"
    ! grep -v '^== release: \|^[0-9a-f]\{64\}  ' "$sandbox/settings.log" ||
        fail "under the maker's settings, it said more than its lines: $(cat "$sandbox/settings.log")"
    diff -r "$sandbox/plain" "$checkout/build/dist" &&
        [ "$(cd "$sandbox/plain" && stat -c '%a %n' -- *)" = "$(cd "$checkout/build/dist" && stat -c '%a %n' -- *)" ] ||
        fail "under the maker's settings, other files: $(ls -l "$checkout/build/dist")"
    echo "the same files under the maker's settings, and no other line"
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
