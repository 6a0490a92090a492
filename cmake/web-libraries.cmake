# The libraries of the page's module, built from their own sources (Debian's
# source packages, which scripts/build-web.sh fetches with apt-get source):
# zlib, only the files that inflate, deflate and their one-call forms need;
# minizip's zip writer from the same source, for the page's zip of every file;
# and libdeflate's zlib inflater, which the format readers take where it is
# there, as they do on the desktop. Each is built as the core is, with the
# build type's optimization (Release: -O3) and the module's features.
#   -DQUILLORN_ZLIB_SOURCE=DIR        zlib's unpacked source (zlib.h and contrib/ in it)
#   -DQUILLORN_LIBDEFLATE_SOURCE=DIR  libdeflate's (libdeflate.h and lib/ in it)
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
  ${_zlib}/deflate.c ${_zlib}/trees.c ${_zlib}/compress.c ${_zlib}/uncompr.c)
target_include_directories(quillorn_zlib SYSTEM PUBLIC ${_zlib})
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

set(QUILLORN_LIBDEFLATE_SOURCE "" CACHE PATH "libdeflate's unpacked source, for the page's module")
if(NOT EXISTS "${QUILLORN_LIBDEFLATE_SOURCE}/libdeflate.h" OR
   NOT EXISTS "${QUILLORN_LIBDEFLATE_SOURCE}/lib/zlib_decompress.c")
  message(FATAL_ERROR "QUILLORN_LIBDEFLATE_SOURCE must name libdeflate's unpacked source; "
                      "scripts/build-web.sh fetches Debian's")
endif()
set(_deflate ${QUILLORN_LIBDEFLATE_SOURCE})
# Its Adler-32 is the page's own (src/app/web/adler32_simd128.c, in WebAssembly's
# 128-bit vectors over libdeflate's template in lib/), in place of
# lib/adler32.c, whose only forms besides plain C are for x86 and ARM. Only
# that file is built with the vectors: the rest of the module gained nothing
# measurable from them and grew by 34 KB. A module with them runs in Chrome 91,
# Firefox 89 and Safari 16.4 and later.
add_library(quillorn_libdeflate STATIC
  ${_deflate}/lib/deflate_decompress.c ${_deflate}/lib/zlib_decompress.c
  ${PROJECT_SOURCE_DIR}/src/app/web/adler32_simd128.c ${_deflate}/lib/utils.c)
target_include_directories(quillorn_libdeflate SYSTEM PUBLIC ${_deflate})
target_include_directories(quillorn_libdeflate SYSTEM PRIVATE ${_deflate}/lib)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/app/web/adler32_simd128.c PROPERTIES
  COMPILE_OPTIONS -msimd128)
# The format readers' find_path and find_library then find this one.
set(LIBDEFLATE_INCLUDE_DIR ${_deflate} CACHE PATH "" FORCE)
set(LIBDEFLATE_LIBRARY quillorn_libdeflate CACHE STRING "" FORCE)
