/*
 * Reads small system files and turns their shell-style lines into values. A file's text goes
 * through shellAssignments, which splits lines, checks names, unquotes values and strips control
 * characters, and OsRelease then picks its two keys from the resulting map. ComputerNameSources
 * stops earlier and hands out the raw texts. Failures don't throw on bad content: a bad line is
 * skipped, and an unreadable file becomes an absent text or the defaults.
 */
#include "identity/SystemFiles.hpp"

#include <fstream>
#include <system_error>
#include <utility>

#include "platform/text/Trim.hpp"

namespace vevu {
namespace {

bool isNameStart(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameCharacter(char c) noexcept { return isNameStart(c) || (c >= '0' && c <= '9'); }

bool isVariableName(std::string_view name) noexcept {
    if (name.empty() || !isNameStart(name.front())) return false;
    for (const char c : name) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}

// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative, count as
// below 0x20 and be dropped.
bool isControl(char c) noexcept { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (!isControl(c)) out.push_back(c);
    }
    return out;
}

// The value after "=": quoted or bare. Absent for an unclosed quote or text
// after a closing quote.
std::optional<std::string> valueOf(std::string_view written) {
    // A bare value may be empty, so KEY= gives an empty text rather than an absent one.
    if (written.empty() || (written.front() != '"' && written.front() != '\'')) {
        return text::trimSpaces(written);
    }
    const char quote = written.front();
    std::string value;
    std::size_t i = 1;
    for (; i < written.size() && written[i] != quote; ++i) {
        // Only these four characters lose their backslash, so "a\$b" gives a$b while "a\nb" keeps
        // both the backslash and the n. Stepping over the backslash here also keeps an escaped
        // quote from ending the loop.
        const bool escape = quote == '"' && written[i] == '\\' && i + 1 < written.size() &&
                            std::string_view("\"\\$`").find(written[i + 1]) != std::string_view::npos;
        if (escape) ++i;
        value.push_back(written[i]);
    }
    // Here i stands on the closing quote, or at the end if there was none. Only spaces may follow
    // it, so KEY="a" # note is refused as a whole.
    if (i >= written.size()) return std::nullopt;
    if (!text::isBlank(written.substr(i + 1), text::TrimSet::spaces)) return std::nullopt;
    return value;
}

// These files are small; a larger one is not what it claims to be.
constexpr std::size_t kMaxSystemFileBytes = 64 * 1024;

// The text of a system file. Unlike the app's own files, these may be links
// (/etc/os-release usually is), so links are followed; anything but a
// regular file (a pipe would block) is not read.
std::optional<std::string> readSystemFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxSystemFileBytes, '\0');
    // A file shorter than the buffer sets the stream's fail state, which is expected, so the byte
    // count decides the length and not the state. Reading this way needs no file size, which proc
    // files report as zero. Text past the limit is cut off.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<std::string> valueAt(const std::map<std::string, std::string>& values, const std::string& name) {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

}  // namespace

std::map<std::string, std::string> shellAssignments(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text::trimmedView(text.substr(0, end), text::TrimSet::spacesAndLineEnds);
        // A last line without a line end leaves nothing to read, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !isVariableName(line.substr(0, equals))) continue;
        auto value = valueOf(line.substr(equals + 1));
        // A malformed later line does not erase an earlier good value of the same name.
        if (!value) continue;
        values.insert_or_assign(std::string(line.substr(0, equals)), withoutControls(*value));
    }
    return values;
}

OsRelease OsRelease::fromText(std::string_view text) {
    const auto values = shellAssignments(text);
    OsRelease release;
    // An empty NAME counts as missing and keeps "Linux", while an empty VERSION_ID is the same as
    // the default anyway.
    if (auto name = valueAt(values, "NAME"); name && !name->empty()) release.name = std::move(*name);
    if (auto version = valueAt(values, "VERSION_ID")) release.versionId = std::move(*version);
    return release;
}

OsRelease OsRelease::read(const std::filesystem::path& root) {
    for (const char* place : {"etc/os-release", "usr/lib/os-release"}) {
        // The first file that can be read decides, even if it is empty or lacks both keys; the two
        // are never merged.
        if (const auto text = readSystemFile(root / place)) return fromText(*text);
    }
    return {};
}

ComputerNameSources ComputerNameSources::read(const std::filesystem::path& root) {
    // Each text is absent on its own when its file cannot be read, and keeps its line end when it
    // has one.
    return {readSystemFile(root / "etc/machine-info"), readSystemFile(root / "proc/sys/kernel/hostname")};
}

}  // namespace vevu
