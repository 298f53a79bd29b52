# Installing the pointer pad: the program, its desktop entry, its icon and its
# AppStream metainfo in the places desktops and software centres look, and a
# .deb made from the same rules (cpack -G DEB in the build folder).
if(NOT VEXILO_WITH_QT OR NOT TARGET vexilo_pad)
  return()
endif()

include(GNUInstallDirs)
set(VEXILO_PAD_DATA ${PROJECT_SOURCE_DIR}/app/data)
install(TARGETS vexilo_pad vexilo_replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEXILO_PAD_DATA}/vexilo-pad.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VEXILO_PAD_DATA}/vexilo-pad.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VEXILO_PAD_DATA}/org.example.vexilo.pad.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME vexilo-pad)
set(CPACK_PACKAGE_VENDOR "vexilo")
set(CPACK_PACKAGE_CONTACT "vexilo developers <dev@vexilo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drawing pad for pen tablets, with the pen's read-outs")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vexilo.example.org)
# The libraries come from the program's links; the plugins Qt loads at run
# time (the SVG icon, Wayland) do not show there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)

if(VEXILO_BUILD_TESTS)
  # Installs into a fresh folder and checks the files with Debian's validators.
  add_test(NAME InstallValidates
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
  # Starts the pad on a headless Wayland compositor and waits for its first frame.
  add_test(NAME PadOnWayland COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/pad_wayland.sh $<TARGET_FILE:vexilo_pad>)
  set_tests_properties(PadOnWayland PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
  # The pad at scale factors 1.5 and 2 on a virtual X server: a stroke one
  # screen pixel per canvas pixel, under the mouse; screenshots in build/e2e.
  add_test(NAME PadHiDpi COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/pad_hidpi.sh $<TARGET_FILE:vexilo_pad>)
  set_tests_properties(PadHiDpi PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120 RUN_SERIAL ON)
  # A session recorded by the pad under a virtual X server, replayed headless
  # and in the window, each against the screen; images in build/e2e.
  add_test(NAME PadSessionReplay COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/pad_session.sh $<TARGET_FILE:vexilo_pad>
                                         $<TARGET_FILE:vexilo_replay>)
  set_tests_properties(PadSessionReplay PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120 RUN_SERIAL ON)
endif()
