# Cross build for ARM64 Linux with Debian's cross compiler against the :arm64 libraries that
# multiarch installs beside the host's (/usr/lib/aarch64-linux-gnu). Programs built here run on
# this machine under user-mode qemu, which is what ctest and the build's own steps use.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch keeps the target's libraries under the host's prefix, so the search stays at /usr
# and picks the aarch64 library folders by the architecture above.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The :arm64 C library brings its dynamic loader to /lib, so qemu needs no separate root.
find_program(CITYDRIVE_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CITYDRIVE_QEMU})
