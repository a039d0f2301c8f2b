// The desktop's autostart entry of the host: present while at least one
// card is placed, so the cards come back at the next login, and gone with
// the last one. It is $XDG_CONFIG_HOME/autostart/vevu-widgets.desktop,
// written atomically (0600; the folder made 0700 when missing).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vevu::widgets {

class AutostartEntry {
public:
    // `program` is the host's own path, the entry's command.
    AutostartEntry(std::filesystem::path path, std::filesystem::path program);

    // configHome()/autostart/vevu-widgets.desktop.
    [[nodiscard]] static std::filesystem::path defaultPath();

    // Writes or removes the entry. A program path that the entry format
    // could only hold with escapes (quotes, "$", "%", a backslash, control
    // characters) is never written: the entry is removed instead. Throws
    // files::FileError when the file cannot be written.
    void set(bool wanted) const;

    // The entry's text for the program; none when its path needs escapes.
    [[nodiscard]] static std::optional<std::string> text(const std::filesystem::path& program);

private:
    std::filesystem::path path_;
    std::filesystem::path program_;
};

}  // namespace vevu::widgets
