# CPack reads this as it makes each package. Every time a package holds is the time of the
# commit it is made from, whoever makes it and when: SOURCE_DATE_EPOCH, which CPack and the
# package scripts read. In a checkout git tells it; in the source archive git archive has
# written it into packaging/commit-time. Times are written in UTC, whatever the zone here.
set(ENV{TZ} UTC)
file(STRINGS "${CPACK_ALEATORIO_SOURCE_DIR}/packaging/commit-time" aleatorio_commit_time LIMIT_COUNT 1)
if(NOT aleatorio_commit_time MATCHES "^[0-9]+$" AND CPACK_ALEATORIO_GIT)
    execute_process(COMMAND "${CPACK_ALEATORIO_GIT}" log -1 --format=%ct HEAD
                    WORKING_DIRECTORY "${CPACK_ALEATORIO_SOURCE_DIR}"
                    OUTPUT_VARIABLE aleatorio_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()
if(aleatorio_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${aleatorio_commit_time})
else()
    message(WARNING "Neither git nor packaging/commit-time gives the commit's time: the "
                    "packages carry the time they are made at, and differ from build to build")
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
