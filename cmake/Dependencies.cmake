# Every outside library, found once and exposed as an imported target named kf::<name>.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/DependenciesWeb.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(MICROHTTPD REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)

add_library(kf::sdl2 INTERFACE IMPORTED)
target_link_libraries(kf::sdl2 INTERFACE SDL2::SDL2)
add_library(kf::gl INTERFACE IMPORTED)
target_link_libraries(kf::gl INTERFACE PkgConfig::EPOXY)
add_library(kf::openal INTERFACE IMPORTED)
target_link_libraries(kf::openal INTERFACE PkgConfig::OPENAL)
add_library(kf::sqlite INTERFACE IMPORTED)
target_link_libraries(kf::sqlite INTERFACE PkgConfig::SQLITE)
# The backend's storage for several nodes on one server.
add_library(kf::pq INTERFACE IMPORTED)
target_link_libraries(kf::pq INTERFACE PkgConfig::LIBPQ)
add_library(kf::httplib INTERFACE IMPORTED)
target_link_libraries(kf::httplib INTERFACE PkgConfig::HTTPLIB PkgConfig::OPENSSL Threads::Threads)
add_library(kf::openssl INTERFACE IMPORTED)
target_link_libraries(kf::openssl INTERFACE PkgConfig::OPENSSL)
# The backend's HTTP server: event-driven, so slow or idle clients hold no worker.
add_library(kf::microhttpd INTERFACE IMPORTED)
target_link_libraries(kf::microhttpd INTERFACE PkgConfig::MICROHTTPD Threads::Threads)
# Request bodies the backend inflates itself, in a stream bounded by its body limit.
add_library(kf::zlib INTERFACE IMPORTED)
target_link_libraries(kf::zlib INTERFACE PkgConfig::ZLIB)
add_library(kf::brotlidec INTERFACE IMPORTED)
target_link_libraries(kf::brotlidec INTERFACE PkgConfig::BROTLIDEC)
# Tests build compressed bodies.
add_library(kf::brotlienc INTERFACE IMPORTED)
target_link_libraries(kf::brotlienc INTERFACE PkgConfig::BROTLIENC)
add_library(kf::json INTERFACE IMPORTED)
target_link_libraries(kf::json INTERFACE nlohmann_json::nlohmann_json)

# Bullet's CMake package exports variables, not targets. Float build only (see reference notes).
add_library(kf::bullet INTERFACE IMPORTED)
target_include_directories(kf::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(kf::bullet INTERFACE BulletDynamics BulletCollision LinearMath)

# Recast/Detour ship no package; headers live under recastnavigation/.
add_library(kf::recast INTERFACE IMPORTED)
target_include_directories(kf::recast SYSTEM INTERFACE /usr/include/recastnavigation)
target_link_libraries(kf::recast INTERFACE Recast Detour DetourCrowd)

# glm and stb are header-only.
add_library(kf::glm INTERFACE IMPORTED)
target_compile_definitions(kf::glm INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE=0 GLM_ENABLE_EXPERIMENTAL)
add_library(kf::stb INTERFACE IMPORTED)
target_include_directories(kf::stb SYSTEM INTERFACE /usr/include/stb)

add_library(kf::gtest INTERFACE IMPORTED)
target_link_libraries(kf::gtest INTERFACE GTest::gtest GTest::gmock GTest::gtest_main)
add_library(kf::benchmark INTERFACE IMPORTED)
target_link_libraries(kf::benchmark INTERFACE benchmark::benchmark benchmark::benchmark_main)
