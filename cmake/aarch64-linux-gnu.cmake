# Cross-compiling for 64-bit ARM Linux (Debian: g++-aarch64-linux-gnu, libc6-dev-arm64-cross),
# the programs built run under qemu-user (Debian: qemu-user), through which CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# For GoogleTest built from its sources, whose project enables C as well.
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
# The arm64 C library qemu loads them with: the multiarch one (libc6:arm64) where it is
# installed, else the cross packages'. Under qemu 7.2 the child of a fork hangs with the cross
# packages' (2.36-8cross1, once set_robust_list, which qemu lacks, has failed), and the
# document tests fork to run groff; with the multiarch one (2.36-9+deb12u15) it goes on.
if(EXISTS /lib/ld-linux-aarch64.so.1)
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
else()
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
