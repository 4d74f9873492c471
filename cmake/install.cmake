# What `cmake --install` puts on a counter PC, and the Debian package of the
# same (`cpack -G DEB` in the build folder). Installed, the programs keep their
# data in the user's data folder and read the shipped files from share/frontdesk.
include(GNUInstallDirs)

install(TARGETS frontdesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool peizhiqi padterm kitchen-display)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET padform)
  install(TARGETS padform LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
endif()

set(FD_SHARE ${CMAKE_INSTALL_DATADIR}/frontdesk)
install(FILES ${CMAKE_BINARY_DIR}/src/app/buding.db "${CMAKE_BINARY_DIR}/src/app/客户模板.xlsx"
        DESTINATION ${FD_SHARE})
file(GLOB FD_PRINT_TEMPLATES ${CMAKE_SOURCE_DIR}/src/print/templates/*.fdt)
install(FILES ${FD_PRINT_TEMPLATES} DESTINATION ${FD_SHARE}/templates)
install(FILES packaging/frontdesk.desktop packaging/peizhiqi.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/frontdesk.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME frontdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "frontdesk maintainers <frontdesk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Front-desk program of a hospitality venue")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as dpkg-shlibdeps finds them, plus the
# SQLite and PostgreSQL drivers Qt loads at run time and the server's backup tool.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

if(FRONTDESK_TESTS)
  # The install rules, checked in a staging prefix after the build.
  add_test(NAME InstallIntoStagingPrefix
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR})
endif()
