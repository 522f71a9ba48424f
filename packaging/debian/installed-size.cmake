# CPack's script after it has made the Debian package. CPack counts the size of each folder as
# the file system reports it (4 KiB on ext4, far less on tmpfs), so Installed-Size, and with it
# the package, depended on where it was made. This writes the size as dpkg-gencontrol counts
# the package's files: each rounded up to a KiB, and a KiB for each folder, the top one among
# them. dpkg-deb then packs the package again, with the members sorted and their times those of
# SOURCE_DATE_EPOCH.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE paths LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
    set(kib 1)
    foreach(path IN LISTS paths)
        if(path MATCHES "^DEBIAN(/|$)")
            continue()
        elseif(IS_DIRECTORY "${tree}/${path}")
            math(EXPR kib "${kib} + 1")
            # Extracted under the maker's umask: put back the mode every folder is packed with.
            file(CHMOD "${tree}/${path}" PERMISSIONS ${CPACK_ALEATORIO_OPEN_PERMISSIONS})
        else()
            file(SIZE "${tree}/${path}" bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9 --build "${tree}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
