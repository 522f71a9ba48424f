# One CASE of the Debian changelog that packaging/debian/changelog.pl (PERL, SCRIPT) makes of
# CHANGELOG.md here, with cmake/version.cmake's release HEADING, held to the changelog beside
# it, which a snapshot of abc1234def at 2027-03-02 01:02:03 UTC gives:
#   snapshot  that changelog, byte for byte
#   release   the same without the snapshot's entry (the [Unreleased] entries are left out)
#   unknown   a snapshot whose commit nor time is known: named so, at its day's midnight
cmake_minimum_required(VERSION 3.20)
set(fixture ${CMAKE_CURRENT_LIST_DIR})
# What cmake/version.cmake would say: snapshot, version, commit, time, day; - for nothing.
set(facts_snapshot TRUE 2.0.0+git20270302.010203.abc1234 abc1234def 1803949323 2027-03-02)
set(facts_release FALSE 2.0.0 abc1234def 1803949323 2027-02-28)
set(facts_unknown TRUE 2.0.0+unknown - - 2027-03-02)
foreach(i RANGE 4)
    list(GET facts_${CASE} ${i} fact)
    string(REGEX REPLACE "^-$" "" fact${i} "${fact}")
endforeach()
execute_process(COMMAND ${PERL} ${SCRIPT} ${fixture}/CHANGELOG.md "M <m@example.invalid>"
                        "${HEADING}" "${fact0}" "${fact1}" "${fact2}" "${fact3}" "${fact4}"
                OUTPUT_VARIABLE made RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "changelog.pl failed: ${failed}")
endif()
file(READ ${fixture}/changelog expected)
if(CASE STREQUAL "release")
    string(FIND "${expected}" "aleatorio (2.0.0) " start)
    string(SUBSTRING "${expected}" ${start} -1 expected)
elseif(CASE STREQUAL "unknown")
    string(REPLACE "2.0.0+git20270302.010203.abc1234" "2.0.0+unknown" expected "${expected}")
    string(REPLACE "abc1234def" "a commit not known" expected "${expected}")
    string(REPLACE "Tue, 02 Mar 2027 01:02:03" "Tue, 02 Mar 2027 00:00:00" expected "${expected}")
endif()
if(NOT made STREQUAL expected)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/changelog-${CASE}.txt "${made}")
    message(FATAL_ERROR "The ${CASE} changelog differs from what it should be:\n${made}")
endif()
