# Warnings and hardening for every target of the tree: the core, the tests,
# the benchmarks and the programs.
#
# Headers of the system and of other projects (GoogleTest, nlohmann, Qt,
# cpp-httplib, ICU, ...) are reached through imported targets or the system
# include folders, which the compiler treats as system headers: they do not
# trip these warnings. A folder of such headers added by hand must be added
# with target_include_directories(... SYSTEM ...).

option(VEVU_WERROR "Treat compiler warnings as errors (on in scripts/test)" OFF)

set(VEVU_WARNING_FLAGS
    -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wformat=2)
add_compile_options(${VEVU_WARNING_FLAGS})
if(VEVU_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 reports impossible overlaps, sizes, reads and offsets in inlined
  # std::string concatenation when optimising: known false positives of
  # libstdc++'s own code, fixed in 13. The Debug build keeps all but the
  # first of these warnings.
  add_compile_options(-Wno-restrict "$<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-array-bounds>")
endif()

# Position-independent executables, so the loader can place them at random
# (the shipped programs; see below for the sanitized tests).
# Every unit compiles as position-independent code of one kind (-fPIC, which
# a PIE links as well as a library does), so libraries and programs can share
# one precompiled header.
add_compile_options(-fPIC)
if(VEVU_SANITIZE)
  # The sanitized test programs are never shipped, and in them the
  # undefined-behaviour checks' descriptors (millions of addresses) would each
  # need a fix-up at load time as a PIE: without it, and with their debug
  # sections compressed, a program is little more than half its size and the
  # test tree fits on a small disk. Reports keep their files and lines.
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>"
                   LINKER:--compress-debug-sections=zlib)
else()
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
endif()

# A canary in every function with a local array or address-taken local, and
# a relocation table made read-only once the program is loaded.
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Checked string and memory functions need the optimiser to see buffer sizes,
# so they apply to optimised builds only; AddressSanitizer replaces those
# functions with its own checked ones, so a sanitized build leaves them off.
if(NOT VEVU_SANITIZE)
  add_compile_options(
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
