# The packages CPack makes from this build: on Linux a Debian package and a source archive, on
# Windows a zip. The presets "package" and "package-windows" put them in build/dist.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The aleatorio authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
else()
    # The maintainer the Debian package and its changelog name: a role, not a person.
    set(ALEATORIO_MAINTAINER
        "aleatorio maintainers <maintainers@users.noreply.c-seed-71a70d0f.example>"
        CACHE STRING "Maintainer of the packages, as Name <address>")
    # Debian's own copyright and changelog, which the package carries in place of the licence
    # and the changelog of the sources.
    aleatorio_debian_changelog(${CMAKE_CURRENT_BINARY_DIR}/debian/changelog "${ALEATORIO_MAINTAINER}")
    aleatorio_gzip(debian/changelog)
    install(FILES packaging/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

    set(CPACK_GENERATOR DEB)
    # One package of the components an installed command needs.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENTS_ALL program documents debian)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ALEATORIO_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The long text: the synopsis line before it is the summary above.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "aleatorio asks four questions on the console: a file name, how many
seconds to run, and the lowest and the highest value. It then draws one
pseudo-random whole number in that range each second, shows it and
appends it to <name>.csv, one number a line, handing each to the system
before the next is shown. Its console text is in Spanish.")

    # The source archive holds exactly the files git tracks: they are copied into a tree of
    # their own at configure time, which CPack packs as it stands.
    set(CPACK_SOURCE_GENERATOR TGZ)
    set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
    set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/")
    option(ALEATORIO_SOURCE_PACKAGE "Stage the tracked files for the source archive" OFF)
    if(ALEATORIO_SOURCE_PACKAGE)
        find_package(Git REQUIRED)
        execute_process(COMMAND ${GIT_EXECUTABLE} -c core.quotepath=off ls-files
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE tracked OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" tracked "${tracked}")
        set(staged ${CMAKE_CURRENT_BINARY_DIR}/source)
        file(REMOVE_RECURSE ${staged})
        foreach(file IN LISTS tracked)
            # A tracked file deleted from the working tree is not part of what is shipped.
            if(EXISTS ${PROJECT_SOURCE_DIR}/${file})
                get_filename_component(folder ${file} DIRECTORY)
                file(COPY ${PROJECT_SOURCE_DIR}/${file} DESTINATION ${staged}/${folder})
            endif()
        endforeach()
        set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${staged};/")
        # The staged tree lies in the build folder, which the pattern above would leave out.
        set(CPACK_SOURCE_IGNORE_FILES "/\\.git/")
        # A file added to git, or taken out, is staged at the next build.
        if(EXISTS ${PROJECT_SOURCE_DIR}/.git/index)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                         ${PROJECT_SOURCE_DIR}/.git/index)
        endif()
    endif()
endif()

include(CPack)
