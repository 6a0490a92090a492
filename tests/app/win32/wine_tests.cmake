# What every cross-built test program needs: GoogleTest built for Windows, and
# one Wine session on a virtual display (see wine-session.sh) to run it in.

# GoogleTest from Debian's sources (package googletest), built for Windows.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# Windows threads: the tests do not need winpthread.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(QUILLORN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
add_subdirectory(${QUILLORN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main)
  get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(${lib} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
endforeach()

set(QUILLORN_WINE_SESSION ${CMAKE_CURRENT_LIST_DIR}/wine-session.sh)

# One virtual display and one wineserver for all of them; the Wine prefix in
# the build folder is created by the first session only.
add_test(NAME win32.session.start COMMAND sh ${QUILLORN_WINE_SESSION} start ${CMAKE_BINARY_DIR})
add_test(NAME win32.session.stop COMMAND sh ${QUILLORN_WINE_SESSION} stop ${CMAKE_BINARY_DIR})
set_tests_properties(win32.session.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(win32.session.stop PROPERTIES FIXTURES_CLEANUP wine)

# Runs the GoogleTest program target in the Wine session: as the test
# win32.<suite> for each suite given (each test of that suite or of its
# parameterised instances), or with no suites as the one test win32.<target>.
function(quillorn_add_wine_tests target)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR "sh;${QUILLORN_WINE_SESSION};run;${CMAKE_BINARY_DIR};wine")
  if(NOT ARGN)
    add_test(NAME win32.${target} COMMAND ${target})
    set_tests_properties(win32.${target} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
  foreach(suite ${ARGN})
    add_test(NAME win32.${suite} COMMAND ${target} --gtest_filter=${suite}.*:*/${suite}.*)
    set_tests_properties(win32.${suite} PROPERTIES FIXTURES_REQUIRED wine)
  endforeach()
endfunction()
