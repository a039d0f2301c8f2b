# Every library the core links, found once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json 3 REQUIRED)
find_package(simdjson 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# The Secret Service client of the app's secret store (Vevu/services/secrets).
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The speech engine of the recording transcriber (Vevu/services/speech).
pkg_check_modules(POCKETSPHINX REQUIRED IMPORTED_TARGET pocketsphinx sphinxbase)
# Debian's sphinxbase.pc names /usr/include/sphinxbase, which its package
# does not install (the headers are in the multiarch folder); CMake refuses
# an include folder that does not exist.
get_target_property(sphinx_includes PkgConfig::POCKETSPHINX INTERFACE_INCLUDE_DIRECTORIES)
set(sphinx_existing_includes)
foreach(folder IN LISTS sphinx_includes)
  if(IS_DIRECTORY "${folder}")
    list(APPEND sphinx_existing_includes "${folder}")
  endif()
endforeach()
set_target_properties(PkgConfig::POCKETSPHINX PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${sphinx_existing_includes}")
# The encoder and the container writer of voice recordings
# (Vevu/services/audio), the decoder and resampler of the clips the
# transcriber hears, and the decoder tests read recordings back with.
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
# The security keys that passkey sign-in asks for an assertion
# (Vevu/services/passkey).
pkg_check_modules(LIBFIDO2 REQUIRED IMPORTED_TARGET libfido2)
# The global hot key's key grab on X11 (Vevu/shell/hotkey): the keyboard
# map's keycodes, on Qt's own xcb connection.
pkg_check_modules(XCB_KEYSYMS REQUIRED IMPORTED_TARGET xcb xcb-keysyms)
