# One static library per VevuUI folder, as in the core:
#
#   vevu_ui_module(kit CORE platform_text QT Widgets)
#   vevu_ui_module(editor UI kit CORE richtext QT Widgets)
#
# CORE names the core folders the library stands on (vevu_<name>), UI the
# VevuUI folders (vevu_ui_<name>) and QT the Qt modules (Qt6::<name>). Sources
# are every .cpp, .hpp and .qrc below the folder, so adding a widget is adding
# its files. Headers are included as "<folder>/<File>.hpp" from the VevuUI
# root. AUTOMOC and AUTORCC are on for these targets only.
set(VEVU_UI_ROOT "${PROJECT_SOURCE_DIR}/VevuUI")

# New code compiles warning-free with these on top of -Wall -Wextra.
set(VEVU_UI_WARNINGS -Wshadow -Wconversion -Wsign-conversion -Wformat=2)

function(vevu_ui_module name)
  cmake_parse_arguments(ARG "" "" "CORE;UI;QT" ${ARGN})
  set(target vevu_ui_${name})
  set(links)
  foreach(dep IN LISTS ARG_CORE)
    list(APPEND links vevu_${dep})
  endforeach()
  foreach(dep IN LISTS ARG_UI)
    list(APPEND links vevu_ui_${dep})
  endforeach()
  foreach(module IN LISTS ARG_QT)
    list(APPEND links Qt6::${module})
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT compiled)
    # A folder just begun still carries its dependencies to whoever links it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${VEVU_UI_ROOT}")
    target_link_libraries(${target} INTERFACE ${links})
  else()
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_include_directories(${target} PUBLIC "${VEVU_UI_ROOT}")
    target_link_libraries(${target} PUBLIC ${links})
    target_compile_options(${target} PRIVATE ${VEVU_UI_WARNINGS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VEVU_UI_MODULES ${target})
endfunction()
