# The programs of an optimised build allocate with jemalloc (allocator/):
# building a vault from the record log makes hundreds of thousands of small
# objects at once, where glibc's allocator spent a third of the time in its
# slow paths and the kernel another third faulting in fresh 4 KiB pages.
# Sanitized builds keep the C library's allocator, which AddressSanitizer
# replaces with its own.
option(VEVU_JEMALLOC "Link the programs with jemalloc (never in a sanitized build)" ON)

if(VEVU_JEMALLOC AND NOT VEVU_SANITIZE AND NOT VEVU_FUZZ)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  add_library(vevu_allocator OBJECT "${PROJECT_SOURCE_DIR}/allocator/JemallocSettings.cpp")
  target_link_libraries(vevu_allocator PUBLIC PkgConfig::JEMALLOC)
endif()

# Links a program with the project's allocator, when the build uses one.
function(vevu_use_allocator target)
  if(TARGET vevu_allocator)
    target_link_libraries(${target} PRIVATE vevu_allocator)
  endif()
endfunction()
