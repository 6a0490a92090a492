# Cross-builds the native Windows program for 32-bit x86 with Debian's
# mingw-w64 (packages g++-mingw-w64-i686 and libz-mingw-w64-dev).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUILLORN_MINGW_PREFIX i686-w64-mingw32)
# The posix thread model is what std::thread and friends need; the program
# itself uses no threads, so the win32 model does just as well where present.
find_program(QUILLORN_MINGW_CXX NAMES ${QUILLORN_MINGW_PREFIX}-g++-posix ${QUILLORN_MINGW_PREFIX}-g++-win32
             ${QUILLORN_MINGW_PREFIX}-g++ REQUIRED)
find_program(QUILLORN_MINGW_CC NAMES ${QUILLORN_MINGW_PREFIX}-gcc-posix ${QUILLORN_MINGW_PREFIX}-gcc-win32
             ${QUILLORN_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${QUILLORN_MINGW_CC})
set(CMAKE_CXX_COMPILER ${QUILLORN_MINGW_CXX})
set(CMAKE_RC_COMPILER ${QUILLORN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLORN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: no libgcc, libstdc++ or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib too (Debian's libz-mingw-w64-dev): libz.a rather than the import
# library of zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# The programs built here run on this machine through Wine.
find_program(QUILLORN_WINE NAMES wine)
if(QUILLORN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLORN_WINE})
endif()
