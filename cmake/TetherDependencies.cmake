# Debian 12 packages; scripts/setup installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# Only the library: its pkg-config flags name its codecs' headers and feature macros, which would
# reach every target that links the engine and spoil their shared precompiled header. Its one
# header sits beside SDL's.
pkg_check_modules(SDL2_MIXER REQUIRED SDL2_mixer)
add_library(tether_sdl2_mixer INTERFACE)
target_link_libraries(tether_sdl2_mixer INTERFACE ${SDL2_MIXER_LINK_LIBRARIES} SDL2::SDL2)
if(TETHER_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TETHER_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
