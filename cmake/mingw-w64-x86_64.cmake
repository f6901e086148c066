# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and
# std::mutex), against the libraries of the sysroot tools/windows/sysroot.sh builds (VARNELO_SYSROOT).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNELO_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(VARNELO_SYSROOT)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${VARNELO_SYSROOT}")
    list(APPEND CMAKE_PREFIX_PATH "${VARNELO_SYSROOT}")
    set(ENV{PKG_CONFIG_LIBDIR} "${VARNELO_SYSROOT}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
# Programs run on this machine; libraries and headers come from the sysroot; packages may be either
# (Qt's host tools are this machine's).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
