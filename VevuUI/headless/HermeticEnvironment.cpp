/*
 * Builds a throwaway directory tree, points the process environment at it and deletes it on
 * destruction. The constructor overwrites the folder, font, locale and time zone variables but
 * keeps a QT_QPA_PLATFORM that already has a value, and that choice then decides whether the
 * display variables go. Qt and fontconfig read these variables, so the object must be made before
 * the application object.
 */
#include "headless/HermeticEnvironment.hpp"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vevu {
namespace {

// Settings of the desktop, Qt and fontconfig that would otherwise change
// how a widget looks or measures.
constexpr const char* machineSettings[] = {
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_FONT_DPI",
    "QT_ENABLE_HIGHDPI_SCALING",
    "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_USE_PHYSICAL_DPI",
    "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_DEVICE_PIXEL_RATIO",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_DESKTOP",
    "DESKTOP_SESSION",
    "KDE_FULL_SESSION",
    "KDE_SESSION_VERSION",
    "GNOME_DESKTOP_SESSION_ID",
    "GTK_THEME",
    "DBUS_SESSION_BUS_ADDRESS",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    "LANGUAGE",
    "LANG",
};

void setVariable(const char* name, const std::string& value) {
    if (setenv(name, value.c_str(), 1) != 0) {
        throw std::runtime_error(std::string("cannot set ") + name + ": " + std::strerror(errno));
    }
}

bool hasValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::filesystem::path makePrivateRoot() {
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so the
    // buffer must be writable and is itself the result.
    std::string pattern = std::string(hasValue("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vevu-headless-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {  // made 0700
        throw std::runtime_error("cannot make a private folder for the headless programs: " +
                                 std::string(std::strerror(errno)));
    }
    return pattern;
}

std::filesystem::path makeFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    // Sets 0700 whatever the umask, on the last component only: for .local/share the .local above
    // it keeps its default mode.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Call only once QT_QPA_PLATFORM is set: strcmp must not get the null that getenv returns for a
// missing variable.
bool platformIsOffscreen() { return std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") == 0; }

}  // namespace

// home_ is built from root_, so root_ must stay declared first.
HermeticEnvironment::HermeticEnvironment() : root_(makePrivateRoot()), home_(makeFolder(root_ / "home")) {
    if (!hasValue("QT_QPA_PLATFORM")) setVariable("QT_QPA_PLATFORM", "offscreen");
    setVariable("HOME", home_);
    setVariable("XDG_CONFIG_HOME", makeFolder(home_ / ".config"));
    setVariable("XDG_CACHE_HOME", makeFolder(home_ / ".cache"));
    setVariable("XDG_DATA_HOME", makeFolder(home_ / ".local/share"));
    setVariable("XDG_STATE_HOME", makeFolder(home_ / ".local/state"));
    setVariable("XDG_RUNTIME_DIR", makeFolder(root_ / "runtime"));
    setVariable("XDG_CONFIG_DIRS", "/etc/xdg");
    setVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    setVariable("FONTCONFIG_FILE", VEVU_HEADLESS_FONTS_CONF);
    for (const char* name : machineSettings) unsetenv(name);
    if (platformIsOffscreen()) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    // LC_ALL overrides LANG and the other LC_ variables.
    setVariable("LC_ALL", "C.UTF-8");
    setVariable("TZ", "America/New_York");
    tzset();
}

HermeticEnvironment::~HermeticEnvironment() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace vevu
