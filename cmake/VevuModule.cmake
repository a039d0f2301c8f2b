# One static library per core folder, so that each layer names the layers it
# stands on and a test of one folder builds only what that folder needs.
#
#   vevu_core_module(model DEPENDS platform PRIVATE_LIBS nlohmann_json::nlohmann_json)
#
# Sources are every .cpp below the folder; headers are included as
# "<folder>/<File>.hpp" from the core root.
function(vevu_core_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(vevu_${name} STATIC ${sources})
  target_include_directories(vevu_${name} PUBLIC "${VEVU_CORE_ROOT}")
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(vevu_${name} PUBLIC vevu_${dep})
  endforeach()
  target_link_libraries(vevu_${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_property(GLOBAL APPEND PROPERTY VEVU_CORE_MODULES vevu_${name})
endfunction()
