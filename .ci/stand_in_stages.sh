# shellcheck shell=bash
# Stand-in stages for .ci/run_test.sh, read by .ci/run in place of its own stages (through
# ALEATORIO_CI_STAGES). Each of one to five leaves NAME.ran in $STAND_IN, says two lines and
# passes, but:
#   STAND_IN_FAILING="NAME..."  those fail, saying why, with status 3;
#   STAND_IN_HELD="NAME..."     those wait to be stopped, for 30 s at most, on a child whose
#                               process id they write to NAME.pid first; if not stopped,
#                               they leave NAME.outlived and fail;
#   STAND_IN_MEET="NAME NAME"   the two go on past their first line only once both have said
#                               it (a minute at most), so that they are surely side by side.
# The other stages stand in for one piece of the real ones each.
# (.ci/run reads these two.)
# shellcheck disable=SC2034
lanes=("one two three" "four five")
# shellcheck disable=SC2034
about=(
    [one]="the first of lane 1" [two]="the second of lane 1" [three]="the third of lane 1"
    [four]="the first of lane 2" [five]="the second of lane 2"
    [cppcheck]="the real cppcheck stage" [nothing]="a check of no file"
    [unlisted]="a stage with no line of packages" [silent]="a script whose \$(...) fails"
)

# within_a_minute CONDITION...: waits until the command CONDITION succeeds; fails after a minute.
within_a_minute() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# named NAME LIST: whether NAME is a word of LIST.
named() { [[ " $2 " == *" $1 "* ]]; }

stand_in() {
    local name=$1 other held=""
    : >"$STAND_IN/$name.ran"
    if named "$name" "${STAND_IN_HELD:-}"; then
        sleep 30 &
        held=$!
        echo "$held" >"$STAND_IN/$name.pid"
    fi
    echo "$name: first line"
    : >"$STAND_IN/$name.first"
    if named "$name" "${STAND_IN_MEET:-}"; then
        for other in ${STAND_IN_MEET}; do
            within_a_minute test -e "$STAND_IN/$other.first" || return 1
        done
    fi
    if [ -n "$held" ]; then
        wait "$held"
        : >"$STAND_IN/$name.outlived"
        return 1
    fi
    echo "$name: second line"
    if named "$name" "${STAND_IN_FAILING:-}"; then
        echo "error: $name found a fault" >&2
        return 3
    fi
}
stage_one() { stand_in one; }
stage_two() { stand_in two; }
stage_three() { stand_in three; }
stage_four() { stand_in four; }
stage_five() { stand_in five; }

stage_nothing() { checked 0; }
stage_unlisted() { install_needs no-such-stage; }
stage_silent() {
    bash -c 'set -euo pipefail; . .ci/lib.sh; answer=$(false | cat); echo "went on: $answer"'
}
