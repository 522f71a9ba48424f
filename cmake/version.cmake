# The version of these sources, read from their own files as CONTRIBUTING.md's "The version"
# tells: the newest release heading of CHANGELOG.md, and a snapshot's commit from
# packaging/commit, which git archive fills in, or else from git. Included, it sets:
#   ALEATORIO_RELEASE        X.Y.Z of the newest release heading
#   ALEATORIO_RELEASE_DATE   that heading's date, YYYY-MM-DD
#   ALEATORIO_SNAPSHOT       TRUE when CHANGELOG.md has the [Unreleased] heading above it
#   ALEATORIO_VERSION        the version the build writes everywhere: the release, or the
#                            snapshot's X.Y.Z+gitYYYYMMDD.HHMMSS.HASH
#   ALEATORIO_DATE           the day of ALEATORIO_VERSION: the release's date, or the
#                            snapshot commit's day in UTC
#   ALEATORIO_COMMIT         the commit's hash, ALEATORIO_COMMIT_TIME its time (seconds since
#                            1970 UTC); both empty when neither source tells them
#   ALEATORIO_RELEASE_HEADING  the pattern of a release heading, its version and date caught
# Run as a script it prints ALEATORIO_VERSION, or the one of them VARIABLE names:
#   cmake -P cmake/version.cmake
#   cmake -DVARIABLE=ALEATORIO_DATE -P cmake/version.cmake

get_filename_component(aleatorio_sources "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The hash's first digits, as many whatever the maker's core.abbrev.
set(ALEATORIO_HASH_DIGITS 7)

set(ALEATORIO_RELEASE_HEADING
    "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
file(STRINGS "${aleatorio_sources}/CHANGELOG.md" aleatorio_headings REGEX "^## ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${aleatorio_sources}/CHANGELOG.md")
set(ALEATORIO_SNAPSHOT FALSE)
set(ALEATORIO_RELEASE "")
foreach(heading IN LISTS aleatorio_headings)
    if(heading MATCHES "^## \\[Unreleased\\]$" AND ALEATORIO_RELEASE STREQUAL "")
        set(ALEATORIO_SNAPSHOT TRUE)
    elseif(heading MATCHES "${ALEATORIO_RELEASE_HEADING}")
        set(ALEATORIO_RELEASE ${CMAKE_MATCH_1})
        set(ALEATORIO_RELEASE_DATE ${CMAKE_MATCH_2})
        break()
    endif()
endforeach()
if(ALEATORIO_RELEASE STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md has no release heading \"## [X.Y.Z] - YYYY-MM-DD\"")
endif()

# The commit: git archive writes "TIME HASH" into packaging/commit; a checkout holds the
# placeholder there, and git tells it, when these sources are the top of its work tree (an
# unpacked archive inside someone else's checkout is no commit of theirs).
file(STRINGS "${aleatorio_sources}/packaging/commit" aleatorio_commit LIMIT_COUNT 1)
find_program(ALEATORIO_GIT git)
if(NOT aleatorio_commit MATCHES "^[0-9]+ [0-9a-f]+$" AND ALEATORIO_GIT)
    execute_process(COMMAND "${ALEATORIO_GIT}" rev-parse --show-toplevel --absolute-git-dir
                    WORKING_DIRECTORY "${aleatorio_sources}"
                    OUTPUT_VARIABLE aleatorio_git OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # git resolves symbolic links; the folder CMake was given may go through one.
    file(REAL_PATH "${aleatorio_sources}" aleatorio_real)
    if(aleatorio_git MATCHES "^([^\n]*)\n(.*)$" AND CMAKE_MATCH_1 STREQUAL aleatorio_real)
        # A new commit or another one checked out names another snapshot.
        if(EXISTS "${CMAKE_MATCH_2}/logs/HEAD")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                         "${CMAKE_MATCH_2}/logs/HEAD")
        endif()
        execute_process(COMMAND "${ALEATORIO_GIT}" log -1 --no-show-signature "--format=%ct %H" HEAD
                        WORKING_DIRECTORY "${aleatorio_sources}"
                        OUTPUT_VARIABLE aleatorio_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET)
    endif()
endif()
set(ALEATORIO_COMMIT "")
set(ALEATORIO_COMMIT_TIME "")
if(aleatorio_commit MATCHES "^([0-9]+) ([0-9a-f]+)$")
    set(ALEATORIO_COMMIT_TIME ${CMAKE_MATCH_1})
    set(ALEATORIO_COMMIT ${CMAKE_MATCH_2})
endif()

set(ALEATORIO_VERSION ${ALEATORIO_RELEASE})
set(ALEATORIO_DATE ${ALEATORIO_RELEASE_DATE})
if(ALEATORIO_SNAPSHOT)
    if(ALEATORIO_COMMIT STREQUAL "")
        message(WARNING "Neither packaging/commit nor git gives the commit of these sources: "
                        "the snapshot is named ${ALEATORIO_RELEASE}+unknown")
        set(ALEATORIO_VERSION "${ALEATORIO_RELEASE}+unknown")
    else()
        # string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH names: the commit's, for these two.
        set(saved "$ENV{SOURCE_DATE_EPOCH}")
        set(ENV{SOURCE_DATE_EPOCH} ${ALEATORIO_COMMIT_TIME})
        string(TIMESTAMP stamp "%Y%m%d.%H%M%S" UTC)
        string(TIMESTAMP ALEATORIO_DATE "%Y-%m-%d" UTC)
        set(ENV{SOURCE_DATE_EPOCH} "${saved}")
        string(SUBSTRING ${ALEATORIO_COMMIT} 0 ${ALEATORIO_HASH_DIGITS} hash)
        set(ALEATORIO_VERSION "${ALEATORIO_RELEASE}+git${stamp}.${hash}")
    endif()
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT VARIABLE)
        set(VARIABLE ALEATORIO_VERSION)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${${VARIABLE}}")
endif()
