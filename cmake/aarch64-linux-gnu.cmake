# Cross build for 64-bit ARM Linux with Debian's cross compiler against Debian's multiarch arm64
# libraries (qt6-base-dev:arm64, libgtest-dev:arm64, ...). The tests run under qemu-user.
# Usage: cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})

# The arm64 packages live in the host's own tree (/usr/include, /usr/lib/aarch64-linux-gnu) and
# the cross compiler's C library in /usr/aarch64-linux-gnu. Libraries, headers and CMake packages
# come only from there; programs (moc, rcc, uic, pkg-config) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triplet}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Qt's code generators run on the build machine: the host's Qt tools and their CMake packages.
set(QT_HOST_PATH /usr CACHE PATH "Prefix of the host's Qt tools")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH
    "CMake packages of the host's Qt tools")

# Test programs (and GoogleTest's discovery of their cases) run through the user-mode emulator.
# The programs ask for the multiarch loader /lib/ld-linux-aarch64.so.1 of libc6:arm64, which
# finds the arm64 Qt and its C library in /usr/lib/aarch64-linux-gnu; no -L prefix is given, so
# that loader and C library always come from the same package.
find_program(QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
