# Helpers that keep each folder's CMakeLists.txt a few lines long.

set(KF_WARNINGS -Wall -Wextra -Wpedantic)
if(KF_WERROR)
  list(APPEND KF_WARNINGS -Werror)
endif()

add_library(kf_options INTERFACE)
target_compile_options(kf_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${KF_WARNINGS}>)
target_include_directories(kf_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(KF_SANITIZE)
  # GCC 12 reports false "may be used uninitialized" inside <regex> and <functional> once the
  # sanitizers instrument them; the warning stays on in the release build.
  target_compile_options(kf_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
  target_link_options(kf_options INTERFACE -fsanitize=address,undefined)
endif()

# The .cpp files under the calling folder, leaving out sub-folders that build their own target
# (a sub-folder with a CMakeLists.txt), which are added here as well.
function(kf_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
  kf_add_subfolders()
endfunction()

# kf_library(<target> DEPS <targets...>): a static library from every .cpp under the calling folder.
function(kf_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  kf_folder_sources(sources)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC kf_options ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE kf_options ${ARG_DEPS})
  endif()
endfunction()

# kf_test(<target> DEPS <targets...>): one GoogleTest program from every .cpp under the calling folder.
function(kf_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  kf_folder_sources(sources)
  if(NOT sources)
    # A folder being written: keep the target so its CMakeLists.txt stays valid, register no test.
    message(STATUS "${target}: no test sources yet")
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${empty} "int main() { return 0; }\n")
    add_executable(${target} ${empty})
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE kf_options kf::gtest ${ARG_DEPS})
  target_compile_definitions(${target} PRIVATE KF_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KF_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1")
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
