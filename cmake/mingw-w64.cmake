# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, POSIX thread model (as Qt's own MinGW builds use: the
# win32 model of GCC 12 has no std::mutex). Used for Qt itself (scripts/build-qt-windows) and for the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
# Host programs (moc, rcc, wine) from the host; libraries, headers and packages only from the Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt for Windows lives outside the root path (scripts/build-qt-windows prints where): it is searched as a root too.
if(PALL_QT_WINDOWS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${PALL_QT_WINDOWS})
endif()
