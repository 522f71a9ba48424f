# The version (cmake/version.cmake) and Debian's changelog, from CHANGELOG.md: its newest
# release heading "## [X.Y.Z] - YYYY-MM-DD" must be project()'s version, and
# aleatorio_debian_changelog() turns the releases, and the snapshot's unreleased entries, into
# Debian's changelog.
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md aleatorio_changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
# CMake lists split at ';' and keep '[...]' whole: both are coded away while the text is cut
# into lines and words, and put back in the output.
string(REPLACE ";" "<semicolon>" aleatorio_changelog "${aleatorio_changelog}")
string(REPLACE "[" "<open>" aleatorio_changelog "${aleatorio_changelog}")
string(REPLACE "]" "<close>" aleatorio_changelog "${aleatorio_changelog}")
string(REPLACE "\n" ";" aleatorio_changelog_lines "${aleatorio_changelog}")

set(aleatorio_release_heading "^## <open>([0-9]+\\.[0-9]+\\.[0-9]+)<close> - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
if(NOT ALEATORIO_RELEASE STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${ALEATORIO_RELEASE}, project() says "
                        "${PROJECT_VERSION}: give the release its heading, with its date")
endif()

# aleatorio_debian_date: a time as Debian's changelog writes it (RFC 5322, in UTC), from
# anything date -d reads: a day, which is its midnight, or @SECONDS. Debian's pieces are built
# on Linux, where date is GNU's.
function(aleatorio_debian_date when out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${when}"
                    OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${date}" PARENT_SCOPE)
endfunction()

# aleatorio_wrapped: the words of text as lines no longer than Debian wants (80 columns), the
# first after first, the others after rest.
function(aleatorio_wrapped text first rest out)
    string(REGEX MATCHALL "[^ ]+" words "${text}")
    set(result "")
    set(line "${first}")
    set(empty TRUE)
    foreach(word IN LISTS words)
        string(REPLACE "<semicolon>" ";" word "${word}")
        string(REPLACE "<open>" "[" word "${word}")
        string(REPLACE "<close>" "]" word "${word}")
        string(LENGTH "${line} ${word}" length)
        if(empty)
            string(APPEND line "${word}")
            set(empty FALSE)
        elseif(length GREATER 78)
            string(APPEND result "${line}\n")
            set(line "${rest}${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

# aleatorio_debian_changelog: writes Debian's changelog of the package, one entry per release
# of CHANGELOG.md, newest first, each kind of change ("### Added") a bullet with its items. A
# snapshot's entry, on top, holds the unreleased entries and names its commit; Debian marks a
# version no one has released UNRELEASED.
function(aleatorio_debian_changelog output maintainer)
    set(text "")
    set(version "")
    set(entry "")
    set(item "")
    # Each line ends what came before it as needed; an empty heading at the end flushes.
    foreach(line IN LISTS aleatorio_changelog_lines ITEMS "## <open>end<close>")
        # Markdown's code quotes mean nothing in a plain text file.
        string(REPLACE "`" "" line "${line}")
        if(NOT item STREQUAL "" AND NOT line MATCHES "^  ")
            string(STRIP "${item}" item)
            aleatorio_wrapped("${item}" "    - " "      " wrapped)
            string(APPEND entry "${wrapped}")
            set(item "")
        endif()
        if(line MATCHES "^## ")
            if(version)
                string(APPEND text "${entry}\n -- ${maintainer}  ${date}\n\n")
            endif()
            set(version "")
            set(entry "")
            if(line STREQUAL "## <open>Unreleased<close>" AND ALEATORIO_SNAPSHOT)
                set(version ${ALEATORIO_VERSION})
                if(ALEATORIO_COMMIT_TIME STREQUAL "")
                    aleatorio_debian_date(${ALEATORIO_DATE} date)
                else()
                    aleatorio_debian_date(@${ALEATORIO_COMMIT_TIME} date)
                endif()
                string(APPEND text "${PROJECT_NAME} (${version}) UNRELEASED; urgency=medium\n\n")
                set(commit "${ALEATORIO_COMMIT}")
                if(commit STREQUAL "")
                    set(commit "a commit not known")
                endif()
                aleatorio_wrapped("A snapshot of ${commit}, after ${ALEATORIO_RELEASE}."
                                  "  * " "    " entry)
            elseif(line MATCHES "${aleatorio_release_heading}")
                set(version ${CMAKE_MATCH_1})
                aleatorio_debian_date(${CMAKE_MATCH_2} date)
                string(APPEND text "${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
            endif()
        elseif(NOT version)
            continue()
        elseif(line MATCHES "^### (.*)$")
            string(APPEND entry "  * ${CMAKE_MATCH_1}:\n")
        elseif(line MATCHES "^- (.*)$")
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  (.*)$" AND NOT item STREQUAL "")
            string(APPEND item " ${CMAKE_MATCH_1}")
        endif()
    endforeach()
    string(STRIP "${text}" text)
    string(REPLACE "<semicolon>" ";" text "${text}")
    string(REPLACE "<open>" "[" text "${text}")
    string(REPLACE "<close>" "]" text "${text}")
    file(CONFIGURE OUTPUT ${output} CONTENT "@text@\n" @ONLY)
endfunction()
