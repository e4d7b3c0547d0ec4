# Cross build for 32-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-i686, binutils-mingw-w64-i686). The posix thread model
# gives the C++ runtime its std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(SUITE_CROSS_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${SUITE_CROSS_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SUITE_CROSS_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SUITE_CROSS_PREFIX}-windres)

# Libraries and headers from the cross compiler's tree only; build tools
# (cmake, file) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SUITE_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
