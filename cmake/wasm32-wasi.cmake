# Builds the core for WebAssembly with Debian's clang for wasm32-wasi
# (packages clang, lld, wasi-libc, libc++-14-dev-wasm32,
# libc++abi-14-dev-wasm32 and libclang-rt-14-dev-wasm32). The page's module
# is a reactor: it has no main, exports its functions and imports only its
# Adler-32 check (src/app/web/adler32_choice.c).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/platform)  # Platform/WASI.cmake

find_program(QUILLORN_WASM_CC NAMES clang-14 clang REQUIRED)
find_program(QUILLORN_WASM_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(QUILLORN_WASM_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(QUILLORN_WASM_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)
set(CMAKE_C_COMPILER ${QUILLORN_WASM_CC})
set(CMAKE_CXX_COMPILER ${QUILLORN_WASM_CXX})
set(CMAKE_AR ${QUILLORN_WASM_AR} CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUILLORN_WASM_RANLIB} CACHE FILEPATH "")
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# Debian's wasi-libc keeps its headers and libraries in the multiarch
# folders of /usr, where clang looks for them by itself.
set(CMAKE_FIND_ROOT_PATH /usr/include/wasm32-wasi /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A test program of CMake's own links as a library, as the page's module does.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# WebAssembly's bulk memory (memcpy and memset as one instruction each), sign
# extension and saturating conversions, which every browser of the last years
# runs (Chrome 75, Firefox 79, Safari 15); bulk memory needs the one model of
# thread-local storage that clang has here. wasm32 has no exceptions in this
# clang; libc++ for wasm32 is built without.
set(QUILLORN_WASM_FEATURES "-mbulk-memory -msign-ext -mnontrapping-fptoint -ftls-model=local-exec")
set(CMAKE_C_FLAGS_INIT "${QUILLORN_WASM_FEATURES}")
set(CMAKE_CXX_FLAGS_INIT "${QUILLORN_WASM_FEATURES} -fno-exceptions")
# The link ends with -O0: clang runs binaryen's wasm-opt by itself after a
# link with an optimization level, wherever one is on PATH, without the
# features above (its validator then refuses the module: "bulk memory is
# disabled"). Without link-time optimization the level does nothing else at
# the link, so the build is the same whether binaryen is installed or not.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-mexec-model=reactor -Wl,--no-entry -Wl,--gc-sections -Wl,--strip-all -O0")
