# Bullet built with this project's compiler settings, for targets where the system's build
# would play differently: Debian's ARM64 Bullet is compiled with fused multiply-adds (GCC's
# default there), its x86-64 build without, so the same run drifts apart between the two
# from the first step. The source is Debian's own tarball of the version the system ships,
# fetched by tools/lib/setup.sh with `apt-get source` and checked against its SHA-256 here.
set(CITYDRIVE_BULLET_TARBALL "${PROJECT_SOURCE_DIR}/build/sources/bullet_3.24+dfsg.orig.tar.xz"
    CACHE FILEPATH "Debian's source tarball of Bullet 3.24")
if(NOT EXISTS "${CITYDRIVE_BULLET_TARBALL}")
  message(FATAL_ERROR "Bullet's source tarball is missing: ${CITYDRIVE_BULLET_TARBALL} "
                      "(tools/test --preset arm64 fetches it with apt-get source)")
endif()
include(FetchContent)
FetchContent_Declare(
  bullet_source
  URL "file://${CITYDRIVE_BULLET_TARBALL}"
  URL_HASH SHA256=43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7
  DOWNLOAD_EXTRACT_TIMESTAMP ON)
FetchContent_GetProperties(bullet_source)
if(NOT bullet_source_POPULATED)
  # Only the sources are wanted, not Bullet's own build (demos, extras, installs).
  FetchContent_Populate(bullet_source)
endif()

set(bullet_src ${bullet_source_SOURCE_DIR}/src)
set(BULLET_LIBRARIES)
foreach(part LinearMath BulletCollision BulletDynamics)
  file(GLOB_RECURSE part_sources ${bullet_src}/${part}/*.cpp)
  add_library(own_${part} STATIC ${part_sources})
  target_include_directories(own_${part} SYSTEM PUBLIC ${bullet_src})
  # Not our code: its warnings are not ours to fix.
  target_compile_options(own_${part} PRIVATE -w)
  set_target_properties(own_${part} PROPERTIES CXX_STANDARD 11 POSITION_INDEPENDENT_CODE ON)
  list(PREPEND BULLET_LIBRARIES own_${part})
endforeach()
target_link_libraries(own_BulletCollision PUBLIC own_LinearMath)
target_link_libraries(own_BulletDynamics PUBLIC own_BulletCollision)
target_link_libraries(own_LinearMath PUBLIC Threads::Threads)
set(BULLET_INCLUDE_DIRS ${bullet_src})
