# The packages this build makes: on Linux a Debian package, by CPack (the target "package"), on
# Windows a zip (the target "zip"). Both go to build/packages, and packaging/release gathers
# them, with the source archive it makes, from a commit, in build/dist. They are named by the
# whole version, a snapshot's included.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/packages)
set(CPACK_PACKAGE_VERSION ${ALEATORIO_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
    # The target "zip", which the workflow package-windows builds: the install, stripped, under
    # one top folder, by packaging/windows/zip.py, the same wherever it is made (CPack's own zip
    # lists the files in the order the file system gives them and records the owner's user id),
    # into build/packages beside the Debian packages. The install is the build's own, whatever
    # the caller's CMAKE_INSTALL_MODE or DESTDIR, and every time in it is the commit's.
    file(STRINGS packaging/windows/zip.py python_oldest REGEX "^PYTHON_OLDEST = ")
    string(REGEX REPLACE "^PYTHON_OLDEST = \"(.*)\"$" "\\1" python_oldest "${python_oldest}")
    find_package(Python3 ${python_oldest} COMPONENTS Interpreter)
    set(zip_name ${PROJECT_NAME}-${ALEATORIO_VERSION}-win32)
    set(zip_stage ${CMAKE_CURRENT_BINARY_DIR}/zip-stage)
    set(zip_python ${Python3_EXECUTABLE})
    if(NOT Python3_Interpreter_FOUND)
        set(zip_python ${CMAKE_COMMAND} -E echo "The zip needs Python ${python_oldest} or later"
                       "(python3), which configure did not find" COMMAND ${CMAKE_COMMAND} -E false)
    endif()
    # The strip stamps the program with SOURCE_DATE_EPOCH (empty, with the time it runs at).
    set(zip_env --unset=CMAKE_INSTALL_MODE --unset=DESTDIR
                SOURCE_DATE_EPOCH=${ALEATORIO_COMMIT_TIME})
    add_custom_target(zip
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/build/packages
        COMMAND ${CMAKE_COMMAND} -E env ${zip_env}
                ${CMAKE_COMMAND} --install ${CMAKE_CURRENT_BINARY_DIR} --prefix ${zip_stage} --strip
        COMMAND ${CMAKE_COMMAND} -E env ${zip_env} ${zip_python}
                ${PROJECT_SOURCE_DIR}/packaging/windows/zip.py
                ${PROJECT_SOURCE_DIR}/build/packages/${zip_name}.zip ${zip_stage} ${zip_name}
        COMMENT "Making build/packages/${zip_name}.zip"
        VERBATIM)
    add_dependencies(zip aleatorio)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # The maintainer the Debian package and its changelog name: a role, not a person.
    set(ALEATORIO_MAINTAINER
        "aleatorio maintainers <maintainers@users.noreply.c-seed-71a70d0f.example>"
        CACHE STRING "Maintainer of the packages, as Name <address>")
    # Debian's own copyright and changelog, which the package carries in place of the licence
    # and the changelog of the sources. Only the package build (the package presets) makes
    # them: a plain build or the tests' has no use for the changelog, which every commit
    # changes.
    if(ALEATORIO_DEBIAN_BUILDFLAGS)
        set(script ${PROJECT_SOURCE_DIR}/packaging/debian/changelog.pl)
        execute_process(COMMAND ${ALEATORIO_PERL} ${script} ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                                "${ALEATORIO_MAINTAINER}" "${ALEATORIO_RELEASE_HEADING}"
                                ${ALEATORIO_SNAPSHOT} ${ALEATORIO_VERSION} "${ALEATORIO_COMMIT}"
                                "${ALEATORIO_COMMIT_TIME}" ${ALEATORIO_DATE}
                        OUTPUT_VARIABLE changelog COMMAND_ERROR_IS_FATAL ANY)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
        # Written only when it changes, so that the build compresses it again only then.
        file(CONFIGURE OUTPUT debian/changelog CONTENT "@changelog@" @ONLY)
        aleatorio_gzip(debian/changelog)
        # The copyright, in Debian's format, of LICENSE's holder and text: each line of the
        # text indented by a space, and a blank one written " .".
        file(READ LICENSE licence)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
        if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
            message(FATAL_ERROR "LICENSE is not the MIT licence under one copyright line")
        endif()
        set(copyright ${CMAKE_MATCH_1})
        string(REPLACE "\n\n" "\n.\n" licence "${CMAKE_MATCH_2}")
        string(REPLACE "\n" "\n " licence " ${licence}")
        configure_file(packaging/debian/copyright.in debian/copyright @ONLY)
        install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
                      ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
                DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
    endif()

    set(CPACK_GENERATOR DEB)
    # One package of the components an installed command needs.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENTS_ALL program documents debian)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    # Unset but in a package build, which may be a cross build: then dpkg's own.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ALEATORIO_DEBIAN_ARCH})
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ALEATORIO_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_ALEATORIO_OPEN_PERMISSIONS ${ALEATORIO_OPEN_PERMISSIONS})
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/installed-size.cmake)
    # The long text: the synopsis line before it is project()'s description.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "aleatorio asks four questions on the console: a file name, how many
seconds to run, and the lowest and the highest value. It then draws one
pseudo-random whole number in that range each second, shows it and
appends it to <name>.csv, one number per line, handing each to the system
before the next is shown. Its console text is in Spanish.")
endif()

# What the package scripts need: the time of the commit (packaging/cpack-time.cmake), read
# back by CPack from the CPACK_ variables.
set(CPACK_ALEATORIO_COMMIT_TIME "${ALEATORIO_COMMIT_TIME}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack-time.cmake)

include(CPack)
