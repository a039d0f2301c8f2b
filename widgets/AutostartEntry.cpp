/*
 * Builds the text of a desktop entry for a program path and writes or removes the file that holds
 * it. A call to set asks text for the contents, and text asks execWord for the command. A refused
 * path comes back up as an empty optional, which set handles just like an unwanted entry.
 */
#include "widgets/AutostartEntry.hpp"

#include <system_error>
#include <utility>

#include "platform/files/AtomicFile.hpp"
#include "widgets/WidgetPlacements.hpp"

namespace vevu::widgets {

namespace {

// The program as one word of an Exec line: quoted when it holds a space,
// refused when it holds what would need the format's escapes.
std::optional<std::string> execWord(const std::string& program) {
    if (program.empty()) return std::nullopt;
    bool space = false;
    for (const char c : program) {
        const auto byte = static_cast<unsigned char>(c);
        // The unsigned byte matters where char is signed: bytes of UTF-8 letters would be negative
        // there and count as control characters below 0x20.
        if (byte < 0x20 || byte == 0x7f || c == '"' || c == '`' || c == '$' || c == '\\' || c == '%') {
            return std::nullopt;
        }
        space = space || c == ' ';
    }
    // /opt/my apps/host gets quotes around it, /opt/host stays bare.
    return space ? "\"" + program + "\"" : program;
}

}  // namespace

AutostartEntry::AutostartEntry(std::filesystem::path path, std::filesystem::path program)
    : path_(std::move(path)), program_(std::move(program)) {}

std::filesystem::path AutostartEntry::defaultPath() { return configHome() / "autostart" / "vevu-widgets.desktop"; }

std::optional<std::string> AutostartEntry::text(const std::filesystem::path& program) {
    const std::optional<std::string> command = execWord(program.string());
    if (!command) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Vevu Widgets\n"
           "Comment=The Vevu cards on the desktop\n"
           "Exec=" +
           *command +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void AutostartEntry::set(bool wanted) const {
    const std::optional<std::string> entry = wanted ? text(program_) : std::nullopt;
    if (!entry) {
        // With the error code the removal does not throw, and a file that is already absent is no
        // error.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        return;
    }
    files::writeAtomically(path_, *entry);
}

}  // namespace vevu::widgets
