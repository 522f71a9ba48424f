# CPack's script for the source archive: the commit itself, as git archive makes it, under
# NAME-VERSION/. What the work tree holds beside it, changed or untracked, is left out. Modes
# and compression are given here, so that no one's git settings change the archive.
set(archive "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar")
set(CPACK_EXTERNAL_BUILT_PACKAGES "")
if(NOT CPACK_ALEATORIO_GIT)
    message(STATUS "No git here: the source archive is skipped")
    return()
endif()
execute_process(COMMAND "${CPACK_ALEATORIO_GIT}" rev-parse --show-toplevel
                WORKING_DIRECTORY "${CPACK_ALEATORIO_SOURCE_DIR}"
                OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_QUIET)
# An unpacked archive inside someone else's checkout is no commit of its own.
if(failed OR NOT top STREQUAL CPACK_ALEATORIO_SOURCE_DIR)
    message(STATUS "Not a git checkout of aleatorio: the source archive is skipped")
    return()
endif()
execute_process(COMMAND "${CPACK_ALEATORIO_GIT}" -c tar.umask=0022 archive --format=tar
                        "--prefix=${CPACK_PACKAGE_FILE_NAME}/" -o "${archive}" HEAD
                WORKING_DIRECTORY "${CPACK_ALEATORIO_SOURCE_DIR}"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CPACK_ALEATORIO_GZIP}" -9 -n -f "${archive}" COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES "${archive}.gz")
