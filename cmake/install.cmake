# What `cmake --install` puts in place, and the Debian package CPack makes of it:
#   bin/bezier, bin/bezier-replay
#   share/applications/bezier.desktop
#   share/icons/hicolor/256x256/apps/bezier.png   the start-up frame, made at build time
#   share/man/man1/bezier.1, bezier-replay.1
# The data files are in install/.
include(GNUInstallDirs)

foreach(program bezier bezier-replay)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(NOT WIN32)
  set(bezier_install_data ${PROJECT_BINARY_DIR}/install)
  foreach(page bezier bezier-replay)
    configure_file(install/${page}.1 ${bezier_install_data}/${page}.1 @ONLY)
    install(FILES ${bezier_install_data}/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES install/bezier.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The icon is the program's own first frame, as the replay tool shoots it, so it can
  # never show anything the program does not draw.
  if(TARGET bezier-replay AND NOT CMAKE_CROSSCOMPILING)
    find_package(PNG REQUIRED)
    add_executable(frame-icon install/frame_icon.cpp)
    target_link_libraries(frame-icon PRIVATE PNG::PNG bezier_core bezier_program_code)
    file(CONFIGURE OUTPUT ${bezier_install_data}/start-shot.txt CONTENT "shot start\n")
    add_custom_command(OUTPUT ${bezier_install_data}/bezier.png
      COMMAND bezier-replay start-shot.txt start-shot
      COMMAND frame-icon start-shot/start.bgra bezier.png
      WORKING_DIRECTORY ${bezier_install_data}
      DEPENDS bezier-replay frame-icon ${bezier_install_data}/start-shot.txt
      COMMENT "Making the icon from the start-up frame"
      VERBATIM)
    add_custom_target(bezier-icon ALL DEPENDS ${bezier_install_data}/bezier.png)
    install(FILES ${bezier_install_data}/bezier.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  endif()

  # `cpack -G DEB` in a build directory (or `make deb`): the .deb of the above, for /usr.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME bezier)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and editor of a bicubic Bezier surface patch")
  set(CPACK_PACKAGE_DESCRIPTION
      "Shows one bicubic Bezier surface patch, drawn pixel by pixel: its control
net, sample points or a shaded mesh. Drag the control points, turn the view,
save the net and export the mesh. bezier-replay runs the same program on a
script, without a window.")
  set(CPACK_PACKAGE_CONTACT "Bezier surface viewer developers <bezier-viewer@example.org>")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_STRIP_FILES ON)
  # The libraries the programs link, as dpkg-shlibdeps finds them; without it (dpkg-dev
  # is not installed), the ones they link on Debian.
  find_program(BEZIER_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(BEZIER_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libpng16-16, libsdl2-2.0-0, libx11-6")
  endif()
  include(CPack)
endif()
