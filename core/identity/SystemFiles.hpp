// What this computer's system files say about it: the distribution from
// os-release and the name the user gave the computer in machine-info. Both
// files hold shell-style assignments (KEY=value, KEY="value", KEY='value',
// "#" comments). The parsing is pure; the readers take the folder that
// stands for "/", so tests can point them at a tree of their own.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vevu {

// The assignments of such a file, a later one replacing an earlier one of
// the same name. A line that is not an assignment (no "=", a name that is not
// [A-Za-z_][A-Za-z0-9_]*, an unclosed quote) is skipped. Double quotes take
// the backslash escapes \" \\ \$ and \`; single quotes take none; an unquoted
// value is taken as written, trimmed. Control characters are dropped from
// every value, so nothing read here can break a header line.
[[nodiscard]] std::map<std::string, std::string> shellAssignments(std::string_view text);

// The distribution, as the user agent names it.
struct OsRelease {
    // NAME; "Linux" when the file has none (the format's own default).
    std::string name = "Linux";
    // VERSION_ID; empty when the file has none.
    std::string versionId;

    [[nodiscard]] static OsRelease fromText(std::string_view text);
    // <root>/etc/os-release, else <root>/usr/lib/os-release (where the first
    // usually links to); the defaults when neither can be read.
    [[nodiscard]] static OsRelease read(const std::filesystem::path& root);

    friend bool operator==(const OsRelease&, const OsRelease&) = default;
};

// The texts the computer's name is taken from.
struct ComputerNameSources {
    // The contents of <root>/etc/machine-info, when there is one.
    std::optional<std::string> machineInfo;
    // The kernel's host name, from <root>/proc/sys/kernel/hostname.
    std::optional<std::string> hostName;

    [[nodiscard]] static ComputerNameSources read(const std::filesystem::path& root);
};

}  // namespace vevu
