# One static library per folder of the app (Vevu/), as in the core and in
# VevuUI:
#
#   vevu_app_module(model TARGET VevuAppModel CORE platform_exec sync storage)
#   vevu_app_module(bridge TARGET VevuAppBridge APP model UI kit QT Widgets)
#
# TARGET names the library. APP names the app folders it stands on (folders
# listed before it in Vevu/CMakeLists.txt), CORE core folders (vevu_<name>),
# UI VevuUI folders (vevu_ui_<name>), QT Qt modules (Qt6::<name>),
# PRIVATE_LIBS system libraries that only the folder's own sources include
# (PkgConfig::LIBSECRET); the model
# names no Qt, so Qt's include paths never reach it. Add a folder or module
# when a file first needs it. Sources are every .cpp below the folder (and
# its .hpp files for moc when it uses Qt). Headers are included from the
# root of the tree: #include "Vevu/model/runtime/Task.hpp".
function(vevu_app_module folder)
  cmake_parse_arguments(ARG "" "TARGET" "APP;CORE;UI;QT;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_TARGET)
    message(FATAL_ERROR "vevu_app_module(${folder}) needs a TARGET name")
  endif()
  set(links)
  foreach(dep IN LISTS ARG_APP)
    string(REPLACE "/" "_" key "${dep}")
    get_property(library GLOBAL PROPERTY VEVU_APP_LIBRARY_${key})
    if(NOT library)
      message(FATAL_ERROR "${ARG_TARGET} stands on ${dep}, which is not an app folder listed before it")
    endif()
    list(APPEND links ${library})
  endforeach()
  foreach(dep IN LISTS ARG_CORE)
    list(APPEND links vevu_${dep})
  endforeach()
  foreach(dep IN LISTS ARG_UI)
    list(APPEND links vevu_ui_${dep})
  endforeach()
  foreach(module IN LISTS ARG_QT)
    list(APPEND links Qt6::${module})
  endforeach()

  set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(ARG_QT)
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  add_library(${ARG_TARGET} STATIC ${sources})
  target_include_directories(${ARG_TARGET} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${ARG_TARGET} PUBLIC ${links} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ARG_QT)
    set_target_properties(${ARG_TARGET} PROPERTIES AUTOMOC ON)
  else()
    # The core's precompiled standard headers serve a library without Qt.
    target_precompile_headers(${ARG_TARGET} REUSE_FROM vevu_standard_headers)
  endif()

  string(REPLACE "/" "_" key "${folder}")
  set_property(GLOBAL PROPERTY VEVU_APP_LIBRARY_${key} ${ARG_TARGET})
  set_property(GLOBAL APPEND PROPERTY VEVU_APP_FOLDERS_BUILT ${folder})
endfunction()
