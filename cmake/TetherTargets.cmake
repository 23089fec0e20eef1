# Shared compile settings for every Tether target.
add_library(tether_options INTERFACE)
target_compile_features(tether_options INTERFACE cxx_std_20)
target_include_directories(tether_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(tether_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-missing-field-initializers
  # GCC 12 reports false -Wrestrict overlaps in inlined std::string code at -O3 (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  $<$<BOOL:${TETHER_WERROR}>:-Werror>)
if(TETHER_SANITIZE)
  target_compile_options(tether_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    # The sanitizers' instrumentation makes GCC's flow analysis report uninitialised reads
    # inside library code (std::function in std::regex) that cannot happen.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(tether_options INTERFACE -fsanitize=address,undefined)
endif()

# Headers nearly every file includes, compiled once per target: parsing them was about a
# third of the build.
option(TETHER_PCH "Precompile the common headers" ON)
set(TETHER_PCH_HEADERS
  <algorithm> <functional> <memory> <string> <string_view> <unordered_map> <vector>
  <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
function(tether_use_pch target)
  if(TETHER_PCH)
    target_precompile_headers(${target} PRIVATE ${TETHER_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# tether_add_library(NAME DIRS dir... DEPS target...)
# A static library of every source below the given folders. Consumers link it whole, because
# types, fields and start-up hooks register themselves from static initialisers that nothing
# else references.
function(tether_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name}_objects STATIC ${sources})
  target_link_libraries(${name}_objects PUBLIC tether_options ${ARG_DEPS})
  tether_use_pch(${name}_objects)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>")
endfunction()

# tether_add_test(NAME SOURCES... DEPS ...) : one GoogleTest executable registered with CTest.
function(tether_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tether_options ${ARG_DEPS} GTest::gtest GTest::gmock tether_test_main)
  tether_use_pch(${name} <gtest/gtest.h> <gmock/gmock.h>)
  # Tests need not be fast, only quick to build: optimised builds test the libraries at full
  # optimisation and compile the tests themselves lightly.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TETHER_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()
