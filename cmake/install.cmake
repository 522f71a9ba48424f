# What an install puts where. On Linux: the program, its manual pages in English and Spanish,
# and its documents, in the usual places. On Windows: the program with its guides and licence
# side by side, in CRLF text, for a person who unpacks a zip.
include(GNUInstallDirs)

# Folders an install makes are open to every reader, whatever the umask of the person who
# installs or packages: under umask 077 the package's folders were private.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${ALEATORIO_OPEN_PERMISSIONS})

if(WIN32)
    install(TARGETS aleatorio RUNTIME DESTINATION . COMPONENT program)
    foreach(guide LEEME README)
        configure_file(packaging/windows/${guide}.txt.in ${guide}.txt @ONLY NEWLINE_STYLE CRLF)
    endforeach()
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LEEME.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt
                  ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
            DESTINATION . COMPONENT documents)
    return()
endif()

install(TARGETS aleatorio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# aleatorio_gzip: compresses a file of the build tree as man and Debian want their pages and
# changelogs: best compression, no name or time stamp inside, and none of the options gzip
# would read from the caller's GZIP (--rsyncable gives other bytes).
function(aleatorio_gzip output)
    find_program(ALEATORIO_GZIP gzip REQUIRED)
    add_custom_command(OUTPUT ${output}.gz
        COMMAND ${CMAKE_COMMAND} -E env --unset=GZIP ${ALEATORIO_GZIP} -9 -n -k -f ${output}
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${output}
        COMMENT "Compressing ${output}")
    string(MAKE_C_IDENTIFIER "${output}" target)
    add_custom_target(${target} ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${output}.gz)
endfunction()

# The manual pages, in English and in Spanish (es/), compressed as man wants them, and as plain
# UTF-8 text for a reader with no man:
#   cmake --build build --target manual
find_program(ALEATORIO_GROFF groff)
foreach(language "" es/)
    set(page man/${language}aleatorio)
    configure_file(${page}.1.in ${page}.1 @ONLY)
    aleatorio_gzip(${page}.1)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}man1 COMPONENT program)
    if(ALEATORIO_GROFF)
        add_custom_command(OUTPUT ${page}.txt
            COMMAND ${ALEATORIO_GROFF} -k -man -Tutf8 -P-cbou ${page}.1 > ${page}.txt
            DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.1
            COMMENT "Rendering ${page}.1 as text")
        list(APPEND manual_texts ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
    endif()
endforeach()
if(ALEATORIO_GROFF)
    add_custom_target(manual DEPENDS ${manual_texts})
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)
# The Debian package carries these as its copyright and changelog.gz instead.
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT upstream)
