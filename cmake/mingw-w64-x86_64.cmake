# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (POSIX threads variant).
# FLIGHT_WINDOWS_PREFIX, when set, names the folder holding the static Qt and GoogleTest
# built for Windows; it is searched before the compiler's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FLIGHT_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FLIGHT_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FLIGHT_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${FLIGHT_MINGW}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${FLIGHT_MINGW})
if(DEFINED ENV{FLIGHT_WINDOWS_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{FLIGHT_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
