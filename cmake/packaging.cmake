# The Debian package of the Linux programs, made by CPack from an install of
# a Release build (scripts/package.sh): quillorn-cli, quillorn, the desktop
# entry, the icons, the man pages and the bash completion. dpkg-shlibdeps
# works out the libraries it depends on.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillorn)
set(CPACK_PACKAGE_VENDOR "Quillorn")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillorn developers" CACHE STRING "The Debian package's Maintainer field")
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
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillorn RENAME copyright)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
