#!/usr/bin/env bash
# CI's own verdict, one CASE a run (each function case_CASE below), as CTest runs them, as
# CIScript.CASE (label ci):
#   .ci/run_test.sh CASE
# Each runs .ci/run, as the sources hold it now, from a copy in a folder of its own, with the
# stand-in stages of .ci/stand_in_stages.sh, which take seconds and need no root. Each case says
# what it checked, or what failed.
set -euo pipefail

case_name=${1:-}
if [[ ! "$case_name" =~ ^[A-Za-z]+$ ]] || ! grep -q "^case_$case_name() {\$" "$0"; then
    echo "usage: run_test.sh CASE, one of: $(sed -n 's/^case_\([A-Za-z]*\)() {$/\1/p' "$0" | paste -sd ' ')" >&2
    exit 2
fi
sources=$(cd -P "$(dirname "$0")/.." && pwd)

fail() {
    echo "FAILED ($case_name): $*" >&2
    exit 1
}

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/aleatorio-ci-test.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
# What .ci/run reads, and nothing else: what it writes goes to the copy's build/.
tree=$sandbox/tree
mkdir -p "$tree/.ci" "$tree/packaging"
cp "$sources/.ci/run" "$sources/.ci/lib.sh" "$tree/.ci/"
cp "$sources/packaging/apt-packages" "$sources/packaging/installed.sh" "$tree/packaging/"
export ALEATORIO_CI_STAGES=$sources/.ci/stand_in_stages.sh STAND_IN=$sandbox/marks
unset STAND_IN_FAILING STAND_IN_HELD STAND_IN_MEET

# ci ARGUMENT...: runs the copy of .ci/run with the stand-in stages, afresh; its output goes
# to $output, its status to $status.
output=$sandbox/output
ci() {
    rm -rf "$STAND_IN" "$tree/build"
    mkdir -p "$STAND_IN"
    status=0
    "$tree/.ci/run" "$@" >"$output" 2>&1 || status=$?
}

# shown: the run's output, for a failure's message.
shown() {
    printf '\n--- the output of .ci/run:\n%s' "$(cat "$output")"
}

# ran NAME...: which of the stages named ran ("one three"), in the order named.
ran() {
    local name seen=()
    for name in "$@"; do
        [ ! -e "$STAND_IN/$name.ran" ] || seen+=("$name")
    done
    echo "${seen[*]}"
}

# The run's status, its last line, and which stages ran, whatever fails and however it runs.
case_VerdictNamesTheStagesThatFailed() {
    local all="one two three four five"
    # arguments ; failing ; status ; last line (grep -E) ; stages that ran
    local rows=(
        "; ; 0 ; ^stages: 5 passed, 0 failed, in [0-9]+ s$ ; $all"
        "; two four ; 1 ; ^stages: 3 passed, 2 failed \((two four|four two)\), in ; $all"
        "one two three ; two ; 1 ; ^stages: 2 passed, 1 failed \(two\), in ; one two three"
        "three one ; three ; 1 ; ^stages: 1 passed, 1 failed \(three\), in ; one three"
        "--fail-fast one two three ; two ; 1 ; ^stages: 1 passed, 1 failed \(two\), 1 not run, in ; one two"
        "--fail-fast ; one ; 1 ; ^stages: [0-9] passed, 1 failed \(one\), [0-9] not run, in ; one"
        "one nine ; ; 2 ; ^error: no stage 'nine'. the stages are: one two three four five$ ; "
    )
    local row arguments failing expected last stages line
    for row in "${rows[@]}"; do
        IFS=';' read -r arguments failing expected last stages <<<"$row"
        read -ra arguments <<<"$arguments"
        read -r failing <<<"$failing"
        read -r expected <<<"$expected"
        last=${last# }
        last=${last% }
        read -r stages <<<"$stages"
        STAND_IN_FAILING=$failing ci "${arguments[@]}"
        line=$(tail -n 1 "$output")
        [ "$status" = "$expected" ] || fail ".ci/run ${arguments[*]} with $failing failing ended $status, not $expected$(shown)"
        grep -qE "$last" <<<"$line" || fail ".ci/run ${arguments[*]} ended with '$line', not one like '$last'$(shown)"
        # Under --fail-fast, a whole run stops with its first failure only the stage of the same
        # lane that would come next: the other lane's may have ended before.
        if [ "${arguments[*]}" = --fail-fast ]; then
            [ "$(ran two three)" = "" ] || fail "--fail-fast went on in the failed stage's lane: $(ran two three)$(shown)"
        else
            [ "$(ran $all)" = "$stages" ] || fail ".ci/run ${arguments[*]} ran '$(ran $all)', not '$stages'$(shown)"
        fi
        for name in $failing; do
            grep -q "^error: $name found a fault$" "$output" || fail "the failed stage $name's reason is not shown$(shown)"
            grep -qE "^== stage $name: FAILED, status 3 \([0-9]+ s\)$" "$output" || fail "no line says $name failed$(shown)"
        done
        echo "ok: .ci/run ${arguments[*]}${failing:+, $failing failing}: status $status, '$line'"
    done
}

# A failed stage under --fail-fast stops the stages running beside it, children and all.
case_FailFastStopsTheStagesBesideIt() {
    STAND_IN_FAILING=one STAND_IN_HELD=four STAND_IN_MEET="one four" ci --fail-fast
    [ "$status" = 1 ] || fail "the run ended $status, not 1$(shown)"
    grep -qx '== stage four: stopped (its output: build/ci/four.log)' "$output" || fail "the held stage is not said to be stopped$(shown)"
    grep -q '^stages: 0 passed, 1 failed (one), 4 not run, in' "$output" || fail "the last line does not say what ran$(shown)"
    [ "$(ran two three five)" = "" ] || fail "stages started after the failure: $(ran two three five)$(shown)"
    [ ! -e "$STAND_IN/four.outlived" ] || fail "the held stage was not stopped: it ran to its end$(shown)"
    local pid state
    pid=$(cat "$STAND_IN/four.pid")
    # (Gone, or a zombie that no one reaps: where the stage ran in a container, its init may
    # not.)
    if state=$(grep '^State:' "/proc/$pid/status" 2>/dev/null) && [[ "$state" != *zombie* ]]; then
        fail "the stopped stage's child $pid still runs: $state$(shown)"
    fi
    echo "ok: one failed, four was stopped with its child, and nothing else started"
}

# Stages run side by side show their output whole, each between its name and its result.
case_SideBySideStagesShowTheirOutputWhole() {
    STAND_IN_MEET="one four" ci
    [ "$status" = 0 ] || fail "the run ended $status$(shown)"
    local name block
    for name in one four; do
        block=$(sed -n "/^== stage $name: the first/,/^== stage $name: /p" "$output")
        [ "$(sed -n '2,3p' <<<"$block")" = "$name: first line"$'\n'"$name: second line" ] ||
            fail "$name's output is not whole between its name and its result:"$'\n'"$block$(shown)"
        grep -qE "^== stage $name: passed \([0-9]+ s\)$" <<<"$block" || fail "$name's result has no time$(shown)"
        grep -qx "== stage $name: started" "$output" || fail "$name's start is not said$(shown)"
    done
    echo "ok: one and four, side by side, each shown whole with its time"
}

# A check that looked at nothing fails: cppcheck's own stage, with a stand-in cppcheck, and the
# rule the other stages count their files by.
case_ACheckOfNothingFails() {
    local bin=$sandbox/bin
    mkdir -p "$bin"
    # dpkg-query says every package is in place, so nothing is installed.
    printf '#!/bin/sh\nprintf "install ok installed"\n' >"$bin/dpkg-query"
    # files checked ; cppcheck's status ; the stage's status ; its line (grep -E)
    local rows=(
        "0 ; 0 ; 1 ; ^checked 0 files$"
        "2 ; 0 ; 0 ; ^checked 2 files$"
        "2 ; 1 ; 1 ; ^error: src/one\.cpp:1: a finding$"
    )
    local row files rc expected line
    for row in "${rows[@]}"; do
        IFS=';' read -r files rc expected line <<<"$row"
        read -r files <<<"$files"
        read -r rc <<<"$rc"
        read -r expected <<<"$expected"
        line=${line# }
        cat >"$bin/cppcheck" <<EOF
#!/bin/sh
for i in \$(seq $files); do echo "Checking src/\$i.cpp ..."; done
[ $rc = 0 ] || echo 'error: src/one.cpp:1: a finding' >&2
exit $rc
EOF
        chmod +x "$bin/cppcheck" "$bin/dpkg-query"
        PATH=$bin:$PATH ci cppcheck
        [ "$((status != 0))" = "$expected" ] || fail "cppcheck checking $files files, status $rc: the run ended $status$(shown)"
        grep -qE "$line" "$output" || fail "cppcheck checking $files files, status $rc: no line like '$line'$(shown)"
        echo "ok: cppcheck checking $files files, ending $rc: the stage's status $status"
    done
    ci nothing
    [ "$status" = 1 ] && grep -qx 'checked 0 files' "$output" || fail "a check of no file passed$(shown)"
    echo "ok: a stage that checked 0 files fails"
}

# needs: a way with no line of packages fails, saying so; a way's packages come one a line,
# without the command that some name; and every stage of the real .ci/run has its line.
case_NeedsALineOfPackages() {
    local said
    said=$(bash -c '. "$1/.ci/lib.sh" && needs no-such-stage' - "$tree" 2>&1) &&
        fail "needs no-such-stage passed, saying: $said"
    [ "$said" = "error: $tree/.ci/../packaging/apt-packages has no line 'no-such-stage: PACKAGE...'" ] ||
        fail "needs no-such-stage said: $said"
    ci unlisted
    [ "$status" = 1 ] && grep -qF "has no line 'no-such-stage: PACKAGE...'" "$output" ||
        fail "a stage with no line of packages did not fail saying so$(shown)"
    said=$(bash -c '. "$1/.ci/lib.sh" && needs release' - "$tree")
    grep -qx ninja-build <<<"$said" && ! grep -q '[= ]' <<<"$said" ||
        fail "needs release gave: $said"
    local name
    while read -r name _; do
        bash -c '. "$1/.ci/lib.sh" && needs "$2" >/dev/null' - "$sources" "$name" ||
            fail "the stage $name has no line of packages"
    done < <(env -u ALEATORIO_CI_STAGES "$sources/.ci/run" --list)
    echo "ok: needs refuses a way with no line, lists a way's packages, and knows every stage"
}

# A script that sources .ci/lib.sh under set -e says which command ended it, and where, though
# the command was inside $(...) and said nothing itself.
case_AFailedCommandSaysWhy() {
    ci silent
    [ "$status" = 1 ] || fail "the stage ended $status, not 1$(shown)"
    ! grep -q 'went on' "$output" || fail "the script went on after the failure$(shown)"
    grep -qE '^error: .*: status 1 from: answer=\$\(false \| cat\)$' "$output" ||
        fail "the failed command is not named$(shown)"
    grep -qE '^== stage silent: FAILED, status 1 \([0-9]+ s\)$' "$output" || fail "no line says the stage failed$(shown)"
    echo "ok: the command substitution that failed is named"
}

"case_$case_name"
