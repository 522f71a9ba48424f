# CPack's script for the Windows zip. CPack's own zip lists the files in the order the file
# system gives them and records the owner's user id; this one is the same wherever it is made.
set(zip "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip")
if(NOT CPACK_ALEATORIO_PYTHON)
    message(FATAL_ERROR "The zip needs Python 3 (python3), which configure did not find")
endif()
execute_process(COMMAND "${CPACK_ALEATORIO_PYTHON}" "${CPACK_ALEATORIO_SOURCE_DIR}/packaging/windows/zip.py"
                        "${zip}" "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_PACKAGE_FILE_NAME}"
                COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_EXTERNAL_BUILT_PACKAGES "${zip}")
