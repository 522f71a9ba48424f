# CPack reads this as it makes each package. Every time a package holds is the time of the
# commit it is made from, whoever makes it and when: SOURCE_DATE_EPOCH, which CPack and the
# package scripts read, from the commit configure found (cmake/version.cmake).
if(CPACK_ALEATORIO_COMMIT_TIME MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_ALEATORIO_COMMIT_TIME})
else()
    message(WARNING "Neither git nor packaging/commit gives the commit's time: the packages "
                    "carry the time they are made at, and differ from build to build")
    unset(ENV{SOURCE_DATE_EPOCH})
endif()

# CPack installs into its staging folder in this process: a CMAKE_INSTALL_MODE in the caller's
# environment (SYMLINK, ABS_SYMLINK) would put links into the build tree in the package in
# place of the files.
unset(ENV{CMAKE_INSTALL_MODE})
