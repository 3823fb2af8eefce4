# The browser build's libraries, under the same kf::<name> targets as the desktop's. scripts/web
# compiles SDL2, Bullet, Recast/Detour and zlib to wasm from Debian's sources into KF_WEB_PREFIX;
# OpenAL and WebGL 2 come with Emscripten; the header-only libraries are the desktop's.
set(KF_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the libraries compiled to wasm")
if(NOT EXISTS ${KF_WEB_PREFIX}/lib)
  message(FATAL_ERROR "KF_WEB_PREFIX (${KF_WEB_PREFIX}) holds no libraries: build through scripts/web")
endif()
set(web_include ${KF_WEB_PREFIX}/include)
set(web_lib ${KF_WEB_PREFIX}/lib)

find_package(Threads REQUIRED)

# Standard headers this Emscripten's libc++ lacks.
add_library(kf::web_compat INTERFACE IMPORTED)
target_include_directories(kf::web_compat SYSTEM INTERFACE ${CMAKE_CURRENT_LIST_DIR}/web)
# EM_ASM's JavaScript names its arguments $0, $1...
target_compile_options(kf::web_compat INTERFACE -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)

add_library(kf::sdl2 INTERFACE IMPORTED)
target_include_directories(kf::sdl2 SYSTEM INTERFACE ${web_include} ${web_include}/SDL2)
target_link_libraries(kf::sdl2 INTERFACE ${web_lib}/libSDL2.a)
# WebGL 2 is OpenGL ES 3.0: the renderer takes its ES path from __EMSCRIPTEN__.
add_library(kf::gl INTERFACE IMPORTED)
target_link_options(kf::gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(kf::openal INTERFACE IMPORTED)
target_link_libraries(kf::openal INTERFACE openal)
add_library(kf::zlib INTERFACE IMPORTED)
target_include_directories(kf::zlib SYSTEM INTERFACE ${web_include})
target_link_libraries(kf::zlib INTERFACE ${web_lib}/libz.a)
add_library(kf::json INTERFACE IMPORTED)
target_include_directories(kf::json SYSTEM INTERFACE ${web_include})

add_library(kf::bullet INTERFACE IMPORTED)
target_include_directories(kf::bullet SYSTEM INTERFACE ${web_include}/bullet)
target_link_libraries(kf::bullet INTERFACE ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)

add_library(kf::recast INTERFACE IMPORTED)
target_include_directories(kf::recast SYSTEM INTERFACE ${web_include}/recastnavigation)
target_link_libraries(kf::recast INTERFACE ${web_lib}/libDetourCrowd.a ${web_lib}/libDetour.a ${web_lib}/libRecast.a)

add_library(kf::glm INTERFACE IMPORTED)
target_include_directories(kf::glm SYSTEM INTERFACE ${web_include})
target_compile_definitions(kf::glm INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE=0 GLM_ENABLE_EXPERIMENTAL)
add_library(kf::stb INTERFACE IMPORTED)
target_include_directories(kf::stb SYSTEM INTERFACE ${web_include}/stb)

# The unit tests run under node, on the real file system (the content folder, temporary folders);
# a test program with the KF_IN_BROWSER property runs in a page instead (see tests/engine/render).
add_library(kf::gtest INTERFACE IMPORTED)
target_include_directories(kf::gtest SYSTEM INTERFACE ${web_include})
target_link_libraries(kf::gtest INTERFACE ${web_lib}/libgmock.a ${web_lib}/libgtest_main.a ${web_lib}/libgtest.a)
target_link_options(kf::gtest INTERFACE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  $<$<NOT:$<BOOL:$<TARGET_PROPERTY:KF_IN_BROWSER>>>:-sNODERAWFS=1>)

# The HTTP client's transport and the in-process backend (SQLite, libpq, libmicrohttpd, OpenSSL) have no
# browser form yet: these stay empty, so what needs them fails to build and says so by name.
foreach(missing httplib openssl sqlite pq microhttpd brotlidec brotlienc)
  add_library(kf::${missing} INTERFACE IMPORTED)
endforeach()
