# The browser build: the same engine, game and renderer compiled by Debian's emscripten
# for WebGL2, with the page's own entry point (src/web) and page (web/). tools/web
# configures it through emcmake. Writes index.html, parade.js, parade.wasm and
# parade.data (the content and the font) into the build folder.
#
# The system's Bullet is a native library, so Bullet is compiled here from its sources:
# PARADE_WEB_BULLET_SRC is the src/ folder of Debian's bullet source package (tools/web
# fetches it).

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/web.cmake needs emscripten's toolchain: configure with emcmake (tools/web)")
endif()

get_filename_component(PARADE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(PARADE_WEB_BULLET_SRC "" CACHE PATH "Bullet's src/ folder, compiled for the browser")
set(PARADE_WEB_SYSTEM_INCLUDE /usr/include CACHE PATH "folder holding the glm, nlohmann and stb headers")
set(PARADE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf CACHE FILEPATH
    "interface font packed with the build")
set(PARADE_WEB_CONTENT "${PARADE_ROOT}/content" CACHE PATH
    "content folder packed with the build (tools/web packs content/ without its layout whitespace)")
# -O2 against -Oz: 1.55 MB of wasm against 1.13 MB (0.40 MB against 0.32 MB with
# brotli), for the game's own work per frame on the largest level at 0.7 / 1.5 ms
# (median / p99) against 1.1 / 2.1 ms: a phone's processor and battery pay every
# frame, a visitor's download once. -O3 is as fast and larger still.
set(PARADE_WEB_OPTIMISE -O2 CACHE STRING "optimisation level of the browser build")
add_compile_options(${PARADE_WEB_OPTIMISE})
add_link_options(${PARADE_WEB_OPTIMISE})

if(NOT EXISTS "${PARADE_WEB_BULLET_SRC}/btBulletDynamicsAll.cpp")
  message(FATAL_ERROR "PARADE_WEB_BULLET_SRC must name Bullet's src/ folder (got \"${PARADE_WEB_BULLET_SRC}\")")
endif()
if(NOT EXISTS "${PARADE_WEB_FONT}")
  message(FATAL_ERROR "no font at ${PARADE_WEB_FONT} (install fonts-dejavu-core)")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The header-only libraries, without the rest of the system's include folder (whose C
# library headers would shadow emscripten's).
set(PARADE_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${PARADE_WEB_INCLUDE}")
foreach(lib glm nlohmann stb)
  if(NOT EXISTS "${PARADE_WEB_SYSTEM_INCLUDE}/${lib}")
    message(FATAL_ERROR "no ${lib} headers in ${PARADE_WEB_SYSTEM_INCLUDE} (tools/web installs them)")
  endif()
  file(CREATE_LINK "${PARADE_WEB_SYSTEM_INCLUDE}/${lib}" "${PARADE_WEB_INCLUDE}/${lib}" SYMBOLIC)
endforeach()

# Bullet's own amalgamated sources: collision, dynamics and its math, single precision
# like Debian's library.
add_library(web_bullet STATIC
  "${PARADE_WEB_BULLET_SRC}/btLinearMathAll.cpp"
  "${PARADE_WEB_BULLET_SRC}/btBulletCollisionAll.cpp"
  "${PARADE_WEB_BULLET_SRC}/btBulletDynamicsAll.cpp")
target_include_directories(web_bullet SYSTEM PUBLIC "${PARADE_WEB_BULLET_SRC}")
target_compile_options(web_bullet PRIVATE -w)

# Engine layer, game, host, players and checks, as on the desktop.
file(GLOB PARADE_WEB_GAME_SOURCES CONFIGURE_DEPENDS
  "${PARADE_ROOT}/src/platform/core/*.cpp" "${PARADE_ROOT}/src/platform/physics/*.cpp"
  "${PARADE_ROOT}/src/platform/audio/*.cpp" "${PARADE_ROOT}/src/platform/settings/*.cpp"
  "${PARADE_ROOT}/src/platform/content/*.cpp" "${PARADE_ROOT}/src/platform/widgets/*.cpp"
  "${PARADE_ROOT}/src/platform/files/*.cpp" "${PARADE_ROOT}/src/platform/tween/*.cpp"
  "${PARADE_ROOT}/src/flow/*.cpp" "${PARADE_ROOT}/src/crowd/*.cpp"
  "${PARADE_ROOT}/src/characters/*.cpp" "${PARADE_ROOT}/src/level_objects/*.cpp"
  "${PARADE_ROOT}/src/ui/*.cpp" "${PARADE_ROOT}/src/host/*.cpp"
  "${PARADE_ROOT}/src/players/*.cpp" "${PARADE_ROOT}/src/checks/*.cpp")
add_library(web_game STATIC ${PARADE_WEB_GAME_SOURCES})
target_include_directories(web_game PUBLIC "${PARADE_ROOT}/src")
target_include_directories(web_game SYSTEM PUBLIC "${PARADE_WEB_INCLUDE}")
target_compile_definitions(web_game PUBLIC GLM_FORCE_CTOR_INIT)
target_compile_options(web_game PRIVATE -Wall -Wextra)
target_link_libraries(web_game PUBLIC web_bullet)
# The content loader reports a file that does not parse by catching the JSON parser's
# exception; emscripten builds without exceptions unless asked, per file.
set_source_files_properties("${PARADE_ROOT}/src/platform/content/Content.cpp" PROPERTIES COMPILE_OPTIONS -fexceptions)

# The renderer, less its SDL files: src/web has the browser's context and GL loader,
# font rasteriser and pointer in their place. What both targets share (the GL entry
# points, the glyph atlas's lookup and measuring) stays in files without SDL.
file(GLOB PARADE_WEB_RENDER_ALL CONFIGURE_DEPENDS "${PARADE_ROOT}/src/render/*.cpp")
set(PARADE_WEB_RENDER_SOURCES "")
foreach(f ${PARADE_WEB_RENDER_ALL})
  file(STRINGS "${f}" sdl REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]SDL")
  if(sdl)
    get_filename_component(name "${f}" NAME)
    message(STATUS "web: leaving out src/render/${name} (it includes SDL)")
  else()
    list(APPEND PARADE_WEB_RENDER_SOURCES "${f}")
  endif()
endforeach()

file(GLOB PARADE_WEB_SOURCES CONFIGURE_DEPENDS "${PARADE_ROOT}/src/web/*.cpp")
# The audio device: emscripten's own OpenAL over Web Audio (-lopenal), no port to fetch.
add_executable(parade_web ${PARADE_WEB_SOURCES} ${PARADE_WEB_RENDER_SOURCES}
  "${PARADE_ROOT}/src/platform/audio/openal/OpenAlOutput.cpp")
target_compile_definitions(parade_web PRIVATE PARADE_HAS_OPENAL=1)
target_include_directories(parade_web PRIVATE "${PARADE_WEB_INCLUDE}/stb")
target_compile_options(parade_web PRIVATE -Wall -Wextra)
target_link_libraries(parade_web PRIVATE web_game)
set_target_properties(parade_web PROPERTIES
  OUTPUT_NAME parade SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

file(GLOB_RECURSE PARADE_WEB_CONTENT_FILES CONFIGURE_DEPENDS "${PARADE_WEB_CONTENT}/*")
target_link_options(parade_web PRIVATE
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -fexceptions
  -lopenal
  "SHELL:--pre-js ${PARADE_ROOT}/web/pre.js"
  "SHELL:--preload-file ${PARADE_WEB_CONTENT}@/content"
  "SHELL:--preload-file ${PARADE_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET parade_web APPEND PROPERTY LINK_DEPENDS
  "${PARADE_ROOT}/web/pre.js" ${PARADE_WEB_CONTENT_FILES} "${PARADE_WEB_FONT}")

# Our own page (emscripten's page template needs the HTML minifier Debian leaves out).
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PARADE_ROOT}/web/index.html" "${CMAKE_BINARY_DIR}/index.html"
  DEPENDS "${PARADE_ROOT}/web/index.html"
  COMMENT "Copying the page")
add_custom_target(web_page ALL DEPENDS "${CMAKE_BINARY_DIR}/index.html")
add_dependencies(parade_web web_page)

# No fused multiply-add here either (clang would fuse within an expression where the
# target has one): replays must match the desktop build's, which asks the same.
target_compile_options(web_bullet PRIVATE -ffp-contract=off)
target_compile_options(web_game PRIVATE -ffp-contract=off)
target_compile_options(parade_web PRIVATE -ffp-contract=off)
# ...and the desktop's trigonometric functions, which are musl's like the browser's C
# library, compiled from the same files on both (cmake/portable_math.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/portable_math.cmake")
# Their objects go straight into each program, ahead of the C library's own.
target_sources(parade_web PRIVATE $<TARGET_OBJECTS:parade_math>)

# The headless runner for Node: the same `parade` command line as the desktop's
# renderer-less build (simulate, validate), reading and writing the host's files
# through Node's own file system. tools/test compares its replays with the desktop's.
if(EXISTS "${PARADE_WEB_SYSTEM_INCLUDE}/CLI/CLI.hpp")
  file(CREATE_LINK "${PARADE_WEB_SYSTEM_INCLUDE}/CLI" "${PARADE_WEB_INCLUDE}/CLI" SYMBOLIC)
  add_executable(parade_node "${PARADE_ROOT}/src/app/Main.cpp")
  target_compile_options(parade_node PRIVATE -Wall -Wextra -ffp-contract=off -fexceptions)
  target_link_libraries(parade_node PRIVATE web_game)
  target_sources(parade_node PRIVATE $<TARGET_OBJECTS:parade_math>)
  set_target_properties(parade_node PROPERTIES
    OUTPUT_NAME parade-node SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  target_link_options(parade_node PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0 -fexceptions)
else()
  message(STATUS "web: no CLI11 headers (libcli11-dev): the Node runner is left out")
endif()
