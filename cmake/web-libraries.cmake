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
# Its Adler-32 is an import of the module (src/app/web/adler32_choice.c), which
# the page's script answers at start: with the vector form, a module of its
# own (quillorn-adler32-simd128: src/app/web/adler32_simd128.c, libdeflate's
# SSE2 loop in WebAssembly's 128-bit vectors over libdeflate's template in
# lib/, importing the main module's memory), where the browser validates it
# (Chrome 91, Firefox 89, Safari 16.4 and later); elsewhere with libdeflate's
# plain lib/adler32.c, built into the main module under another name. So the
# main module holds no vector instruction and runs in every browser with
# WebAssembly; libdeflate's only other forms are for x86 and ARM.
add_library(quillorn_libdeflate STATIC
  ${_deflate}/lib/deflate_decompress.c ${_deflate}/lib/zlib_decompress.c ${_deflate}/lib/adler32.c
  ${PROJECT_SOURCE_DIR}/src/app/web/adler32_choice.c ${_deflate}/lib/utils.c)
target_include_directories(quillorn_libdeflate SYSTEM PUBLIC ${_deflate})
target_include_directories(quillorn_libdeflate SYSTEM PRIVATE ${_deflate}/lib)
set_source_files_properties(${_deflate}/lib/adler32.c PROPERTIES
  COMPILE_DEFINITIONS libdeflate_adler32=quillorn_adler32_generic)
# The format readers' find_path and find_library then find this one.
set(LIBDEFLATE_INCLUDE_DIR ${_deflate} CACHE PATH "" FORCE)
set(LIBDEFLATE_LIBRARY quillorn_libdeflate CACHE STRING "" FORCE)

# The vector Adler-32 alone: no C library, no start files, no stack of its
# own (the loop needs none), the main module's memory imported (env.memory),
# only libdeflate_adler32 exported. Its link ends with -O0 as the main
# module's does (cmake/wasm32-wasi.cmake).
add_executable(quillorn-adler32-simd128 ${PROJECT_SOURCE_DIR}/src/app/web/adler32_simd128.c)
set_target_properties(quillorn-adler32-simd128 PROPERTIES OUTPUT_NAME quillorn-adler32-simd128)
target_include_directories(quillorn-adler32-simd128 SYSTEM PRIVATE ${_deflate} ${_deflate}/lib)
target_compile_options(quillorn-adler32-simd128 PRIVATE -msimd128)
target_link_options(quillorn-adler32-simd128 PRIVATE -nostdlib -nostartfiles -Wl,--import-memory
  -Wl,--export=libdeflate_adler32 -Wl,-z,stack-size=0)
