# Shared compile settings for every Tether target.
add_library(tether_options INTERFACE)
target_compile_features(tether_options INTERFACE cxx_std_20)
target_include_directories(tether_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(tether_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wno-missing-field-initializers
  # GCC 12 reports false -Wrestrict overlaps in inlined std::string code at -O3 (GCC bug 105329).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  $<$<BOOL:${TETHER_WERROR}>:-Werror>)
# The engine's math conventions, for every file (they also shape the precompiled header).
target_compile_definitions(tether_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
# The sanitizer preset builds unoptimised with line tables only (-g1): instrumented optimising
# compiles cost about twice as much, and line tables are all the reports need.
if(TETHER_SANITIZE)
  target_compile_options(tether_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    # The sanitizers' instrumentation makes GCC's flow analysis report uninitialised reads
    # inside library code (std::function in std::regex) that cannot happen.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  target_link_options(tether_options INTERFACE -fsanitize=address,undefined)
endif()

# The heap allocation counter that tests and benchmarks share (tests/support/AllocationCounter.h),
# here so that either tree can be built without the other. Linking it replaces the executable's
# global operator new, so only executables that count allocations link it.
add_library(tether_allocation_counter STATIC
  ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.h)
target_link_libraries(tether_allocation_counter PUBLIC tether_options)

# Headers nearly every file includes, parsed once for the whole build: parsing them was about
# a third of the build, and a header compiled per target cost as much again. Each kind of target
# (libraries, tests, benchmarks) has one donor whose precompiled header the others reuse; a donor
# is compiled with exactly its users' options, which the compiler requires.
# The JSON library is not among them: only the sources that read or write JSON include it, and
# a precompiled copy would let the others use it without saying so.
option(TETHER_PCH "Precompile the common headers" ON)
set(TETHER_PCH_HEADERS
  <algorithm> <functional> <memory> <string> <string_view> <unordered_map> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(tether_pch_source ${CMAKE_BINARY_DIR}/tether_pch.cpp)
file(WRITE ${tether_pch_source} "// Compiles the shared precompiled header.\n")

# tether_pch_donor(KIND extra-header... [DEPS target...]) makes tether_pch_KIND.
function(tether_pch_donor kind)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS;OPTIONS" ${ARGN})
  if(NOT TETHER_PCH)
    return()
  endif()
  add_library(tether_pch_${kind} STATIC ${tether_pch_source})
  target_link_libraries(tether_pch_${kind} PRIVATE tether_options nlohmann_json::nlohmann_json glm::glm ${ARG_DEPS})
  target_compile_options(tether_pch_${kind} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(tether_pch_${kind} PRIVATE ${TETHER_PCH_HEADERS} ${ARG_HEADERS})
endfunction()

# Tests need not be fast, only quick to build: optimised builds test the libraries at full
# optimisation and compile the tests themselves lightly.
set(TETHER_TEST_OPTIONS $<$<CONFIG:Release,RelWithDebInfo>:-O1>)

function(tether_use_pch target kind)
  if(TETHER_PCH)
    target_precompile_headers(${target} REUSE_FROM tether_pch_${kind})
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
  tether_use_pch(${name}_objects library)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>")
endfunction()

# tether_add_test(NAME SOURCES... DEPS ...) : one GoogleTest executable registered with CTest,
# once per test and once whole. NAME ends in _tests, so scripts and people find every test
# executable by its name.
function(tether_add_test name)
  if(NOT name MATCHES "_tests$")
    message(FATAL_ERROR "tether_add_test(${name}): test executables are named *_tests")
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tether_options ${ARG_DEPS} GTest::gtest GTest::gmock tether_test_main)
  target_compile_options(${name} PRIVATE ${TETHER_TEST_OPTIONS})
  tether_use_pch(${name} test)
  set(environment "TETHER_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${environment}")
  # The whole executable in one process, as a debugger runs it: a test that leaves state behind
  # for the next fails here even when each passes alone. It is the longest entry of its
  # executable, so its cost puts it at the front of a parallel run.
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES ENVIRONMENT "${environment}" LABELS whole COST 1000)
endfunction()

tether_pch_donor(library)
