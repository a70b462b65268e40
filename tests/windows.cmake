# The tests of a Windows build, cross-compiled with MinGW-w64 and run under Wine: GoogleTest built from Debian's
# source for MinGW, every test binary started through tests/support/wine_run.sh (CTest's cross-compiling emulator),
# one Wine prefix in the build tree made before the first of them and its server ended after the last.

set(PALL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
if(NOT EXISTS ${PALL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${PALL_GOOGLETEST_SOURCE} (scripts/install-deps installs googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${PALL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It names its targets GTest::gtest, GTest::gmock and so on itself. Its own warnings are not ours to fix.
foreach(lib gtest gtest_main gmock gmock_main)
  target_compile_options(${lib} PRIVATE -w)
endforeach()

find_program(PALL_WINE wine)
find_program(PALL_WINESERVER wineserver)
foreach(tool PALL_WINE PALL_WINESERVER)
  if(NOT ${tool})
    # The tests then fail, naming the tool, rather than pass unrun.
    message(WARNING "${tool} not found: the Windows tests will fail (scripts/install-deps installs wine)")
  endif()
endforeach()

# The test binaries load their DLLs from where they were built: Qt's and MinGW's run-times, the folders the deploy
# searches (cmake/install.cmake).
list(JOIN PALL_DLL_SEARCH ":" PALL_WINE_DLL_PATH)

# Qt's offscreen platform on Windows reads its fonts from one folder, not from Windows: the Liberation faces here,
# which have the metrics of Arial, Courier New and Times New Roman (tests/support/gui_main.cpp names them).
set(PALL_WINDOWS_FONTS ${CMAKE_BINARY_DIR}/fonts)
file(GLOB fonts /usr/share/fonts/truetype/liberation/Liberation*.ttf)
if(NOT fonts)
  message(WARNING "No Liberation fonts (fonts-liberation): the GUI tests will fail for want of their faces")
endif()
file(REMOVE_RECURSE ${PALL_WINDOWS_FONTS})
file(COPY ${fonts} DESTINATION ${PALL_WINDOWS_FONTS})

set(PALL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(PALL_WINE_ENV
  "PALL_WINE=${PALL_WINE}"
  "PALL_WINESERVER=${PALL_WINESERVER}"
  "WINEPREFIX=${PALL_WINE_PREFIX}"
  "PALL_WINE_DLL_PATH=${PALL_WINE_DLL_PATH}"
  "QT_QPA_FONTDIR=${PALL_WINDOWS_FONTS}")
# Found before the emulator is set, so that the checks written in Python run on the host as they are.
find_package(Python3 COMPONENTS Interpreter)
set(CMAKE_CROSSCOMPILING_EMULATOR bash;${CMAKE_CURRENT_SOURCE_DIR}/support/wine_run.sh)
