# zlib for the page's module, built from zlib's own source (Debian's source
# package, which scripts/build-web.sh fetches with apt-get source): only the
# files that inflate and deflate need, and minizip's zip writer from the same
# source for the page's zip of every file.
#   -DQUILLORN_ZLIB_SOURCE=DIR  the unpacked source (zlib.h and contrib/ in it)
set(QUILLORN_ZLIB_SOURCE "" CACHE PATH "zlib's unpacked source, for the page's module")
if(NOT EXISTS "${QUILLORN_ZLIB_SOURCE}/zlib.h" OR
   NOT EXISTS "${QUILLORN_ZLIB_SOURCE}/contrib/minizip/zip.c")
  message(FATAL_ERROR "QUILLORN_ZLIB_SOURCE must name zlib's unpacked source (with "
                      "contrib/minizip); scripts/build-web.sh fetches Debian's")
endif()
enable_language(C)

set(_zlib ${QUILLORN_ZLIB_SOURCE})
add_library(quillorn_zlib STATIC
  ${_zlib}/adler32.c ${_zlib}/crc32.c ${_zlib}/zutil.c
  ${_zlib}/inflate.c ${_zlib}/inftrees.c ${_zlib}/inffast.c
  ${_zlib}/deflate.c ${_zlib}/trees.c)
target_include_directories(quillorn_zlib SYSTEM PUBLIC ${_zlib})
target_compile_options(quillorn_zlib PRIVATE -O2)
add_library(ZLIB::ZLIB ALIAS quillorn_zlib)
# find_package(ZLIB) of the format readers then finds this one.
set(ZLIB_INCLUDE_DIR ${_zlib} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY quillorn_zlib CACHE STRING "" FORCE)

# minizip's writer over memory the page gives it, without encryption. The writer falls back
# on the C library's files when it is given no functions of its own; the page
# always gives its own, so that fallback is renamed to one the page defines
# (quillorn_zip_no_files) and the C library's files are never linked.
add_library(quillorn_minizip STATIC ${_zlib}/contrib/minizip/zip.c ${_zlib}/contrib/minizip/ioapi.c)
target_include_directories(quillorn_minizip SYSTEM PUBLIC ${_zlib}/contrib/minizip)
target_compile_definitions(quillorn_minizip PRIVATE NOCRYPT)
set_source_files_properties(${_zlib}/contrib/minizip/zip.c PROPERTIES
  COMPILE_DEFINITIONS fill_fopen64_filefunc=quillorn_zip_no_files)
target_link_libraries(quillorn_minizip PUBLIC quillorn_zlib)
