# Helpers that keep each folder's CMakeLists.txt a few lines long.

set(KF_WARNINGS -Wall -Wextra -Wpedantic)
if(KF_WERROR)
  list(APPEND KF_WARNINGS -Werror)
endif()

add_library(kf_options INTERFACE)
target_compile_options(kf_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${KF_WARNINGS}>)
target_include_directories(kf_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(EMSCRIPTEN)
  # The code catches what it throws (JSON errors among them); Emscripten otherwise ignores catch.
  target_compile_options(kf_options INTERFACE -fwasm-exceptions)
  target_link_options(kf_options INTERFACE -fwasm-exceptions)
  target_link_libraries(kf_options INTERFACE kf::web_compat)
endif()
if(KF_SANITIZE)
  # GCC 12 reports false "may be used uninitialized" inside <regex> and <functional> once the
  # sanitizers instrument them; the warning stays on in the release build.
  target_compile_options(kf_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
  # Position-dependent programs carry no dynamic relocation table: the instrumented test
  # programs come out about a third smaller and each worktree's build folder with them.
  target_link_options(kf_options INTERFACE -fsanitize=address,undefined -no-pie)
endif()

# mold (or lld) links the many sanitizer-instrumented programs several times faster than ld.bfd.
# Emscripten links with its own wasm-ld.
include(CheckLinkerFlag)
foreach(linker mold lld)
  if(EMSCRIPTEN)
    break()
  endif()
  check_linker_flag(CXX -fuse-ld=${linker} KF_HAS_LINKER_${linker})
  if(KF_HAS_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Headers nearly every source parses, compiled once: into kf_pch for the libraries and into
# kf_test_pch, with GoogleTest, for the test programs. Each target reuses one of them.
set(KF_PCH_HEADERS <algorithm> <functional> <map> <memory> <optional> <sstream> <string>
  <unordered_map> <vector> <glm/glm.hpp>)
set(pch_source ${CMAKE_BINARY_DIR}/kf_pch.cpp)
file(CONFIGURE OUTPUT ${pch_source} CONTENT "")
add_library(kf_pch OBJECT ${pch_source})
target_link_libraries(kf_pch PUBLIC kf_options kf::glm)
target_precompile_headers(kf_pch PRIVATE ${KF_PCH_HEADERS})
if(KF_TESTS)
  add_library(kf_test_pch OBJECT ${pch_source})
  target_link_libraries(kf_test_pch PUBLIC kf_options kf::glm kf::gtest)
  target_precompile_headers(kf_test_pch PRIVATE ${KF_PCH_HEADERS} <gtest/gtest.h>)
endif()

# Sources compiled in batches of this many, one translation unit each: the batch parses shared
# headers and instantiates shared templates once. 1 compiles every source on its own.
set(KF_UNITY_BATCH 8 CACHE STRING "Sources per compiled batch")

# kf_unity_sources(<out> <target> <sources...>): writes <target>'s sources in batches into the build
# folder and returns the batches in <out>. A batch includes its sources by relative path, so that
# worktrees of one clone share ccache results.
function(kf_unity_sources out target)
  list(LENGTH ARGN count)
  if(KF_UNITY_BATCH LESS_EQUAL 1 OR count EQUAL 0)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  math(EXPR last "(${count} - 1) / ${KF_UNITY_BATCH}")
  set(batches)
  foreach(index RANGE ${last})
    math(EXPR first "${index} * ${KF_UNITY_BATCH}")
    list(SUBLIST ARGN ${first} ${KF_UNITY_BATCH} members)
    set(content "")
    foreach(source ${members})
      file(RELATIVE_PATH relative ${CMAKE_CURRENT_BINARY_DIR} ${source})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
    list(APPEND batches ${batch})
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# The .cpp files under the calling folder, leaving out sub-folders that build their own target
# (a sub-folder with a CMakeLists.txt), which are added here as well. A source named *Web.cpp is
# the browser's form of something the desktop does in the files named in `desktop_only`: each
# build compiles only its own side.
function(kf_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  if(EMSCRIPTEN)
    foreach(file ${ARGN})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "Web\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
  kf_add_subfolders()
endfunction()

# kf_library(<target> DEPS <targets...> [DESKTOP <files...>]): a static library from every .cpp
# under the calling folder; the DESKTOP files have a *Web.cpp counterpart in the browser build.
function(kf_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;DESKTOP" ${ARGN})
  kf_folder_sources(sources ${ARG_DESKTOP})
  if(sources)
    kf_unity_sources(batches ${target} ${sources})
    add_library(${target} STATIC ${batches})
    target_link_libraries(${target} PUBLIC kf_options ${ARG_DEPS})
    target_precompile_headers(${target} REUSE_FROM kf_pch)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE kf_options ${ARG_DEPS})
  endif()
endfunction()

# kf_test(<target> DEPS <targets...> [FIXTURES <ctest fixtures...>]): one GoogleTest program from
# every .cpp under the calling folder; each of its tests needs FIXTURES (their setup runs first).
function(kf_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;FIXTURES" ${ARGN})
  kf_folder_sources(sources)
  if(NOT sources)
    # A folder being written: keep the target so its CMakeLists.txt stays valid, register no test.
    message(STATUS "${target}: no test sources yet")
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${empty} "int main() { return 0; }\n")
    add_executable(${target} ${empty})
    return()
  endif()
  kf_unity_sources(batches ${target} ${sources})
  add_executable(${target} ${batches})
  target_link_libraries(${target} PRIVATE kf_options kf::gtest ${ARG_DEPS})
  target_precompile_headers(${target} REUSE_FROM kf_test_pch)
  target_compile_definitions(${target} PRIVATE KF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The properties reach the tests as one flat list, so ENVIRONMENT (a list itself) stays last.
  set(fixtures)
  if(ARG_FIXTURES)
    set(fixtures FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ${fixtures} ENVIRONMENT "KF_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1")
endfunction()

# kf_bench(<target> SOURCES <files...> DEPS <targets...>)
function(kf_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE kf_options kf::benchmark ${ARG_DEPS})
  target_compile_definitions(${target} PRIVATE KF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Adds every immediate sub-folder of the calling folder that has a CMakeLists.txt.
function(kf_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
