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
# The encoder and the container writer of voice recordings
# (Vevu/services/audio), and the decoder its tests read them back with.
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil)
