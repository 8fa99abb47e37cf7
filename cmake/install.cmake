# What `cmake --install` puts in place, and the Debian package CPack makes of it:
#   bin/bezier, bin/bezier-replay, bin/bezier-export
#   share/applications/bezier.desktop
#   share/icons/hicolor/SIZExSIZE/apps/bezier.png     16 to 256, made at build time
#   share/icons/hicolor/scalable/apps/bezier.svg
#   share/man/man1/bezier.1.gz, bezier-replay.1.gz, bezier-export.1.gz
#   share/mime/packages/bezier.xml                      the control net file's type
#   share/metainfo/org.example.bezier.metainfo.xml     AppStream
#   share/doc/bezier/copyright, changelog.gz           (debian/'s)
# The data files are in install/. `make deb` builds the package with the distribution's
# flags (scripts/distribution-build); debian/ builds the same programs as a source package.
include(GNUInstallDirs)

set(bezier_programs bezier bezier-replay bezier-export)
foreach(program ${bezier_programs})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(WIN32)
  return()
endif()

set(bezier_install_data ${PROJECT_BINARY_DIR}/install)
find_program(BEZIER_GZIP gzip REQUIRED)

# Manual pages and the changelog, compressed as Debian wants them: gzip -9n, no name or
# time stamp inside, so the same sources give the same bytes.
function(bezier_gzipped source output)
  configure_file(${source} ${bezier_install_data}/${output} @ONLY)
  add_custom_command(OUTPUT ${bezier_install_data}/${output}.gz
    COMMAND ${BEZIER_GZIP} -9n -c ${output} > ${output}.gz
    WORKING_DIRECTORY ${bezier_install_data}
    DEPENDS ${bezier_install_data}/${output}
    VERBATIM)
  set(bezier_gzipped_files ${bezier_gzipped_files} ${bezier_install_data}/${output}.gz PARENT_SCOPE)
endfunction()
set(bezier_gzipped_files)
foreach(page ${bezier_programs})
  bezier_gzipped(install/${page}.1 ${page}.1)
  install(FILES ${bezier_install_data}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
bezier_gzipped(debian/changelog changelog)
add_custom_target(bezier-documents ALL DEPENDS ${bezier_gzipped_files})

# A build of the source package (debian/rules) leaves these two to debhelper.
option(BEZIER_PACKAGE_DOCUMENTS "Install the changelog and the copyright file" ON)
if(BEZIER_PACKAGE_DOCUMENTS)
  set(bezier_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/bezier)
  install(FILES ${bezier_install_data}/changelog.gz debian/copyright DESTINATION ${bezier_doc_dir})
endif()
install(FILES install/bezier.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES install/bezier-patch.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME bezier.xml)
configure_file(install/bezier.metainfo.xml ${bezier_install_data}/org.example.bezier.metainfo.xml @ONLY)
install(FILES ${bezier_install_data}/org.example.bezier.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons are the program's own drawing, made by the frame pipeline itself, so they can
# never show anything the program does not draw.
if(NOT CMAKE_CROSSCOMPILING)
  add_executable(frame-icon install/frame_icon.cpp)
  target_link_libraries(frame-icon PRIVATE bezier_png bezier_core bezier_program_code)
  set(bezier_icon_sizes 16 24 32 48 64 128 256)
  set(bezier_icons ${bezier_install_data}/bezier.svg ${bezier_install_data}/bezier.ico
                   ${bezier_install_data}/window_icon.cpp)
  foreach(size ${bezier_icon_sizes})
    list(APPEND bezier_icons ${bezier_install_data}/bezier-${size}.png)
    install(FILES ${bezier_install_data}/bezier-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME bezier.png)
  endforeach()
  add_custom_command(OUTPUT ${bezier_icons}
    COMMAND frame-icon ${bezier_install_data}
    DEPENDS frame-icon
    COMMENT "Making the icons from the program's own drawing"
    VERBATIM)
  add_custom_target(bezier-icon ALL DEPENDS ${bezier_icons})
  # The desktop program's window icon, the 64-pixel picture compiled in.
  add_library(bezier_window_icon STATIC ${bezier_install_data}/window_icon.cpp)
  target_include_directories(bezier_window_icon PUBLIC ${PROJECT_SOURCE_DIR})
  install(FILES ${bezier_install_data}/bezier.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# A plain `make install` (no DESTDIR: not a staged tree, nor CPack's) tells the desktop of
# the new file type and icons at once; a package has dpkg's triggers do it.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(BEZIER_UPDATE_MIME update-mime-database)
    if(BEZIER_UPDATE_MIME)
      execute_process(COMMAND ${BEZIER_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    find_program(BEZIER_UPDATE_ICONS gtk-update-icon-cache)
    if(BEZIER_UPDATE_ICONS AND EXISTS "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/index.theme")
      execute_process(COMMAND ${BEZIER_UPDATE_ICONS} -q -t "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor")
    endif()
  endif()
]])

# `cpack -G DEB` in a build directory (or `make deb`): the .deb of the above, for /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bezier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The description, from the source package's control file: the summary line, then the
# extended text, whose lines CPack indents again (" ." is an empty line there).
file(READ ${PROJECT_SOURCE_DIR}/debian/control bezier_control)
if(NOT bezier_control MATCHES "\nDescription: ([^\n]*)\n((  ?[^\n]*\n)*)")
  message(FATAL_ERROR "debian/control has no Description")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n) \.\n" "\\1\n" bezier_description "${CMAKE_MATCH_2}")
string(REGEX REPLACE "(^|\n) " "\\1" bezier_description "${bezier_description}")
string(REGEX REPLACE "\n$" "" CPACK_PACKAGE_DESCRIPTION "${bezier_description}")
set(CPACK_PACKAGE_CONTACT "The Bezier surface viewer developers <bezier-viewer@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Directories as Debian has them (0755), whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the programs link, as dpkg-shlibdeps (dpkg-dev) finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
