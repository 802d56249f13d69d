# The installed program: its folder under <prefix>/lib/tapestrel (the
# program), its help pages and sample pictures under <prefix>/share/tapestrel
# (the same on every architecture), a "tapestrel" command on the search path
# that links to the program, its launcher, icon, metadata, manual page,
# changelog and copyright under <prefix>/share, and a Debian package of all
# of it (cpack -G DEB).
#
# The program looks for everything beside itself, so its folder holds a
# link to each of the shared files (links to the files rather than to their
# folders: dpkg never puts a link where an earlier package had a folder),
# and an installed program folder is never written to.
# What the program keeps there when it may (the machine settings, the
# public lists, downloaded updates) lies in a data folder of its own,
# <localstatedir>/lib/tapestrel (/var/lib/tapestrel for the prefix /usr),
# reached from the program folder through links. Nobody's install owns
# what is written there: the package makes the folder when it is
# configured and never removes it, and the removal of a `cmake --install`
# (uninstall.cmake in the build folder) leaves it unless it is empty.

set(TAPESTREL_INSTALL_DIR lib/tapestrel)
set(TAPESTREL_SHARE_DIR share/tapestrel)
set(desktop_dir ${CMAKE_SOURCE_DIR}/resources/desktop)
set(package_dir ${CMAKE_SOURCE_DIR}/resources/package)

# The folders this install makes, recorded before anything is installed
# so that the removal takes away those and no others (the ones that were
# there before, and what others put in them since, stay).
install(CODE "set(TAPESTREL_BINARY_DIR \"${CMAKE_BINARY_DIR}\")")
install(CODE [[
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    if(prefix STREQUAL "/usr")
        set(TAPESTREL_DATA_DIR "/var/lib/tapestrel")
    else()
        set(TAPESTREL_DATA_DIR "${prefix}/var/lib/tapestrel")
    endif()
    set(made "")
    set(record "${TAPESTREL_BINARY_DIR}/install_folders.txt")
    if(EXISTS "${record}" AND "$ENV{DESTDIR}" STREQUAL "")
        file(STRINGS "${record}" made)
    endif()
    foreach(leaf bin lib/tapestrel/help lib/tapestrel/Images/Samples
            share/tapestrel/help share/tapestrel/Images/Samples
            share/applications share/metainfo share/man/man1 share/doc/tapestrel
            share/icons/hicolor/scalable/apps
            share/icons/hicolor/16x16/apps share/icons/hicolor/22x22/apps
            share/icons/hicolor/24x24/apps share/icons/hicolor/32x32/apps
            share/icons/hicolor/48x48/apps share/icons/hicolor/64x64/apps
            share/icons/hicolor/128x128/apps share/icons/hicolor/256x256/apps)
        set(folder "${prefix}/${leaf}")
        while(NOT folder STREQUAL prefix AND NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}")
            list(APPEND made "${folder}")
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endforeach()
    foreach(folder "${TAPESTREL_DATA_DIR}/Magic Lists" "${TAPESTREL_DATA_DIR}/updates")
        while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND NOT folder STREQUAL "/var/lib")
            list(APPEND made "${folder}")
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES made)
    if("$ENV{DESTDIR}" STREQUAL "")
        list(JOIN made "\n" lines)
        file(WRITE "${record}" "${lines}\n")
    endif()
]])

install(TARGETS tapestrel RUNTIME DESTINATION ${TAPESTREL_INSTALL_DIR})
install(DIRECTORY ${TAPESTREL_PROGRAM_DIR}/help DESTINATION ${TAPESTREL_SHARE_DIR})
install(DIRECTORY ${TAPESTREL_PROGRAM_DIR}/Images/Samples DESTINATION ${TAPESTREL_SHARE_DIR}/Images)

# The links follow the prefix the install is given (cmake --install
# --prefix) and lie inside DESTDIR. Within one top folder of the system
# they are relative, between two (/usr and /var) absolute, as Debian's
# policy has it.
install(CODE [[
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    set(program "${prefix}/lib/tapestrel")
    set(shared "${prefix}/share/tapestrel")
    set(data "${TAPESTREL_DATA_DIR}")
    set(links "${prefix}/bin/tapestrel" "../lib/tapestrel/tapestrel"
        "${program}/Magic Lists" "${data}/Magic Lists"
        "${program}/updates" "${data}/updates"
        "${program}/HKEY_LOCAL_MACHINE.reg" "${data}/HKEY_LOCAL_MACHINE.reg")
    file(GLOB_RECURSE files RELATIVE "$ENV{DESTDIR}${shared}" "$ENV{DESTDIR}${shared}/*")
    list(SORT files)
    foreach(file IN LISTS files)
        get_filename_component(folder "${program}/${file}" DIRECTORY)
        file(RELATIVE_PATH target "${folder}" "${shared}/${file}")
        list(APPEND links "${program}/${file}" "${target}")
    endforeach()
    while(links)
        list(POP_FRONT links link target)
        message(STATUS "Installing: $ENV{DESTDIR}${link} -> ${target}")
        get_filename_component(folder "$ENV{DESTDIR}${link}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(REMOVE "$ENV{DESTDIR}${link}")
        file(CREATE_LINK "${target}" "$ENV{DESTDIR}${link}" SYMBOLIC)
        # Listed in install_manifest.txt with the files, for removing them.
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
    endwhile()
    # The package leaves these to its configuration (and drops them from
    # what it ships); a plain install makes them at once.
    file(MAKE_DIRECTORY "$ENV{DESTDIR}${data}/Magic Lists" "$ENV{DESTDIR}${data}/updates")
]])

configure_file(${desktop_dir}/tapestrel.desktop.in
    ${CMAKE_BINARY_DIR}/share/${TAPESTREL_APP_ID}.desktop @ONLY)
configure_file(${desktop_dir}/tapestrel.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/share/${TAPESTREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/share/${TAPESTREL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/share/${TAPESTREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tapestrel-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TAPESTREL_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tapestrel.svg
    DESTINATION share/icons/hicolor/scalable/apps RENAME ${TAPESTREL_APP_ID}.svg)

# The manual page and the changelog, compressed as Debian keeps them:
# gzip without the file's name and time, so that every build makes the
# same bytes.
configure_file(${package_dir}/tapestrel.1.in ${CMAKE_BINARY_DIR}/share/tapestrel.1 @ONLY)
configure_file(${package_dir}/changelog.in ${CMAKE_BINARY_DIR}/share/changelog @ONLY)
configure_file(${package_dir}/copyright.in ${CMAKE_BINARY_DIR}/share/copyright @ONLY)
set(compressed "")
foreach(file tapestrel.1 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/share/${file}.gz
        COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/share/${file} > ${CMAKE_BINARY_DIR}/share/${file}.gz
        DEPENDS ${CMAKE_BINARY_DIR}/share/${file}
        COMMENT "Compressing ${file}")
    list(APPEND compressed ${CMAKE_BINARY_DIR}/share/${file}.gz)
endforeach()
add_custom_target(tapestrel_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/share/tapestrel.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_BINARY_DIR}/share/changelog.gz ${CMAKE_BINARY_DIR}/share/copyright
    DESTINATION share/doc/tapestrel)

# The removal of an install made from this build folder, as root:
#   cmake -P <build folder>/uninstall.cmake
configure_file(${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)

# Every file of the package carries the time of the newest changelog entry,
# and the package is the same, byte for byte, however often it is made.
file(STRINGS ${package_dir}/changelog.in newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^tapestrel \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "The newest entry of resources/package/changelog.in is not for "
        "version ${PROJECT_VERSION}: ${newest}")
endif()
file(STRINGS ${package_dir}/changelog.in trailer REGEX "^ -- ")
list(GET trailer 0 trailer)
string(REGEX REPLACE "^ -- .*>  " "" release_date "${trailer}")
execute_process(COMMAND date -u -d "${release_date}" +%s
    OUTPUT_VARIABLE TAPESTREL_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tapestrel)
set(CPACK_PACKAGE_VENDOR Orlevane)
set(CPACK_PACKAGE_CONTACT "Tapestrel <${TAPESTREL_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop wallpaper changer with lists of pictures")
# Debian's long description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tapestrel lives in the tray and keeps named, ordered Magic Lists of\n"
    "pictures, each with its own placement, crop, rotation and background\n"
    "colour, and makes them the desktop wallpaper by hand or on each list's\n"
    "schedule.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAPESTREL_WEB_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so not found among the program's libraries:
# the picture formats beyond PNG, JPEG and GIF, and the Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, libqt6svg6, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${package_dir}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(TAPESTREL_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageSettings.cmake.in
    ${CMAKE_BINARY_DIR}/PackageSettings.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageSettings.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageStaging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/PackageSize.cmake)
include(CPack)
