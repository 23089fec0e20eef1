# The libraries of the web build: Debian's sources built for WebAssembly by scripts/web_deps into
# TETHER_WEB_DEPS (build/web-deps), under the names the desktop's packages give them, so the
# layers' CMake files are the same for both. Header-only libraries are the machine's Debian ones,
# linked into the prefix folder by folder.
set(TETHER_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "The web build's libraries (scripts/web_deps)")
set(web_prefix ${TETHER_WEB_DEPS}/prefix)
set(TETHER_WEB_IMGUI_DIR ${TETHER_WEB_DEPS}/imgui-1.86/src)
foreach(file ${web_prefix}/lib/libSDL2.a ${web_prefix}/lib/libSDL2_mixer.a ${web_prefix}/lib/libBulletDynamics.a
             ${web_prefix}/lib/libz.a ${TETHER_WEB_IMGUI_DIR}/imgui.cpp ${web_prefix}/include/nlohmann)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: scripts/web_deps builds the web build's libraries")
  endif()
endforeach()

# web_library(NAME INCLUDES... [LIBS file...]): an imported target of prefix files.
function(web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_link_options(${name} INTERFACE ${ARG_OPTIONS})
endfunction()

web_library(nlohmann_json::nlohmann_json INCLUDES ${web_prefix}/include)
web_library(glm::glm INCLUDES ${web_prefix}/include)
# Found by the saving layer's find_package(ZLIB).
set(ZLIB_INCLUDE_DIR ${web_prefix}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${web_prefix}/lib/libz.a CACHE FILEPATH "" FORCE)
# No threads: the page is not served cross-origin isolated, so there is no shared memory.
web_library(Threads::Threads)
web_library(SDL2::SDL2 INCLUDES ${web_prefix}/include/SDL2 LIBS ${web_prefix}/lib/libSDL2.a)
web_library(OpenGL::GL OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
web_library(PkgConfig::BULLET INCLUDES ${web_prefix}/include/bullet
  LIBS ${web_prefix}/lib/libBulletDynamics.a ${web_prefix}/lib/libBulletCollision.a ${web_prefix}/lib/libLinearMath.a)
add_library(tether_sdl2_mixer INTERFACE)
target_link_libraries(tether_sdl2_mixer INTERFACE ${web_prefix}/lib/libSDL2_mixer.a SDL2::SDL2)

# Dear ImGui from Debian's source, and stb's implementations (the desktop's libstb): both are
# libraries, compiled without our warnings.
set(stb_source ${CMAKE_BINARY_DIR}/web_stb.c)
file(WRITE ${stb_source} "// The stb implementations the engine calls.\n"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
add_library(tether_web_imgui STATIC ${TETHER_WEB_IMGUI_DIR}/imgui.cpp ${TETHER_WEB_IMGUI_DIR}/imgui_draw.cpp
  ${TETHER_WEB_IMGUI_DIR}/imgui_tables.cpp ${TETHER_WEB_IMGUI_DIR}/imgui_widgets.cpp ${stb_source})
target_include_directories(tether_web_imgui SYSTEM PUBLIC ${TETHER_WEB_IMGUI_DIR} ${web_prefix}/include/stb)
target_compile_options(tether_web_imgui PRIVATE -w)
add_library(PkgConfig::IMGUI ALIAS tether_web_imgui)

if(TETHER_BUILD_TESTS OR TETHER_BUILD_BENCH)
  message(FATAL_ERROR "the web build has no tests or benchmarks: configure it with the web preset")
endif()

# The engine reports broken authoring with exceptions and catches them: keep them on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Every layer's objects are linked whole (types register themselves); CMake 3.25 knows no such
# feature for Emscripten, whose linker has it.
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endforeach()

# What the web build's C++ library lacks (cmake/web-compat/README.md), ahead of its own headers.
add_compile_options(-isystem ${PROJECT_SOURCE_DIR}/cmake/web-compat
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
