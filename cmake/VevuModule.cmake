# One static library per core folder, so that each layer names the layers it
# stands on and a test of one folder builds only what that folder needs.
#
#   vevu_core_module(model DEPENDS platform_text PRIVATE_LIBS nlohmann_json::nlohmann_json)
#
# Sources are every .cpp below the folder, except those under a subfolder with
# a CMakeLists.txt of its own: such a subfolder is a library of its own (named
# <folder>_<subfolder>) that may stand on this one. Headers are included as
# "<folder>/<File>.hpp" from the core root.
function(vevu_core_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE nested_lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  set(nested_folders)
  foreach(list_file IN LISTS nested_lists)
    get_filename_component(folder "${list_file}" DIRECTORY)
    list(APPEND nested_folders "${folder}")
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()

  if(NOT sources)
    # A folder of headers only (or one just begun) still carries its
    # dependencies to whoever links it.
    add_library(vevu_${name} INTERFACE)
    target_include_directories(vevu_${name} INTERFACE "${VEVU_CORE_ROOT}")
    foreach(dep IN LISTS ARG_DEPENDS)
      target_link_libraries(vevu_${name} INTERFACE vevu_${dep})
    endforeach()
    target_link_libraries(vevu_${name} INTERFACE ${ARG_PUBLIC_LIBS})
    set_property(GLOBAL APPEND PROPERTY VEVU_CORE_MODULES vevu_${name})
    return()
  endif()

  add_library(vevu_${name} STATIC ${sources})
  target_precompile_headers(vevu_${name} REUSE_FROM vevu_standard_headers)
  target_include_directories(vevu_${name} PUBLIC "${VEVU_CORE_ROOT}")
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(vevu_${name} PUBLIC vevu_${dep})
  endforeach()
  target_link_libraries(vevu_${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_property(GLOBAL APPEND PROPERTY VEVU_CORE_MODULES vevu_${name})
endfunction()

# Adds the nested library folders of the current core folder (see above); call
# it from the folder's CMakeLists.txt after vevu_core_module.
function(vevu_nested_modules)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child IN LISTS children)
    if(EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
