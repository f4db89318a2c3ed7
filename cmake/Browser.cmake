# The browser build (emscripten): the libraries come from the prefix scripts/web-deps builds from Debian's sources
# (ERRANDS_WEB_PREFIX), under the same target names the desktop build finds on the system.
if(NOT ERRANDS_WEB_PREFIX)
    message(FATAL_ERROR "the browser build needs -DERRANDS_WEB_PREFIX=<prefix of scripts/web-deps>")
endif()
set(_web ${ERRANDS_WEB_PREFIX})

function(errands_web_library target)
    cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    foreach(lib ${ARG_LIBS})
        if(NOT EXISTS ${_web}/lib/${lib})
            message(FATAL_ERROR "${_web}/lib/${lib} is missing: run scripts/web-deps")
        endif()
        target_link_libraries(${target} INTERFACE ${_web}/lib/${lib})
    endforeach()
    target_include_directories(${target} SYSTEM INTERFACE ${ARG_INCLUDES})
endfunction()

errands_web_library(SQLite::SQLite3 INCLUDES ${_web}/include LIBS libsqlite3.a)
errands_web_library(nlohmann_json::nlohmann_json INCLUDES ${_web}/include)
errands_web_library(SDL2::SDL2 INCLUDES ${_web}/include/SDL2 LIBS libSDL2.a)
errands_web_library(PkgConfig::IMGUI INCLUDES ${_web}/include/imgui LIBS libimgui.a)
errands_web_library(PkgConfig::STB INCLUDES ${_web}/include/stb LIBS libstb.a)
# CLI11 is headers only and Debian's work as they are; copied so that no other system header comes in with them.
file(COPY /usr/include/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11/include)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11/include)
# WebGL 2 comes with the linker's own GL library; threads are not used in the page.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(BULLET_INCLUDE_DIRS ${_web}/include/bullet)
set(BULLET_LIBRARIES
    ${_web}/lib/libBulletDynamics.a ${_web}/lib/libBulletCollision.a ${_web}/lib/libLinearMath.a)

# Without -fexceptions no catch block runs in WebAssembly; the engine relies on catching.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 knows coroutines only as std::experimental (see platform/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
