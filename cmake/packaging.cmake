# The Debian package of the Linux programs, made by CPack from an install of
# a Release build (scripts/package.sh): quillorn-cli, quillorn, the desktop
# entry, the icons, the man pages, the bash completion and the page
# (quillorn.html, in /usr/share/quillorn/). dpkg-shlibdeps works out the
# libraries it depends on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillorn)
set(CPACK_PACKAGE_VENDOR "Quillorn")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian wants a name and a mail address; set the project's own with
# -DQUILLORN_MAINTAINER="Name <address>".
set(QUILLORN_MAINTAINER "The Quillorn developers <developers@quillorn.invalid>"
    CACHE STRING "The Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT ${QUILLORN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NES football save states to league statistics")
# The extended description: lines of at most 79 characters, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Quillorn reads the memory of an NES American-football game out of an
emulator's save state and writes two comma-separated files from it: a player
file with 50 lines of 33 columns and a team file with 2 lines of 23 columns,
for spreadsheets and league scripts. It reads the save states of Nesticle,
Nestopia, VirtuaNES, FCEUX, Mesen and Mesen 2, and those of RetroArch with its
FCEUmm, Nestopia, QuickNES and Mesen cores. quillorn-cli is the command line;
quillorn is the desktop program.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillorn_VERSION_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian keeps a package's license as its copyright file.
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillorn
        RENAME copyright)
# And CHANGELOG.md as its changelog, in Debian's format; gzip -n keeps no time.
set(QUILLORN_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${QUILLORN_DEBIAN_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
  COMMAND sh -c "awk -v package=\"$1\" -v maintainer=\"$2\" -f \"$3\" \"$4\" | gzip -9n >\"$5\""
          sh ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_CONTACT}
          ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${QUILLORN_DEBIAN_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  VERBATIM)
add_custom_target(quillorn-debian-changelog ALL DEPENDS ${QUILLORN_DEBIAN_CHANGELOG})
install(FILES ${QUILLORN_DEBIAN_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillorn)
# The page, built apart with its own toolchain (scripts/build-web.sh):
# -DQUILLORN_WEB_PAGE=build-web/quillorn.html.
set(QUILLORN_WEB_PAGE "" CACHE FILEPATH "The page built by scripts/build-web.sh, for the package")
if(QUILLORN_WEB_PAGE)
  install(FILES ${QUILLORN_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/quillorn)
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)

# The packages' date and changelog, from CHANGELOG.md.
if(QUILLORN_TESTS)
  add_test(NAME package_dates
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package/package_dates_test.sh ${PROJECT_SOURCE_DIR})
endif()
