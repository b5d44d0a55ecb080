# One implementation of the trigonometric functions for every build: musl's, kept in
# third_party/musl-math (its README says why). The library is linked whole into every
# program that links `platform` (or, on the web, `web_game`), so that the game, glm and
# Bullet (also the system's shared Bullet, through the program's own exported symbols)
# call this code instead of the C library's, and a replay rounds alike everywhere.

get_filename_component(PARADE_MATH_ROOT "${CMAKE_CURRENT_LIST_DIR}/../third_party/musl-math" ABSOLUTE)
file(GLOB PARADE_MATH_SOURCES CONFIGURE_DEPENDS "${PARADE_MATH_ROOT}/*.c")
add_library(parade_math STATIC ${PARADE_MATH_SOURCES})
set_target_properties(parade_math PROPERTIES C_STANDARD 99 C_EXTENSIONS ON POSITION_INDEPENDENT_CODE ON)
target_compile_definitions(parade_math PRIVATE _GNU_SOURCE)
# musl's own code, as musl builds it: no warnings of ours, no fused multiply-add, no
# compiler folding of the functions it defines, no sanitizer rewriting its bit tricks.
target_compile_options(parade_math PRIVATE -w -fno-builtin -ffp-contract=off -fno-sanitize=all)
