/*
 * Works out the wall-clock start of the running process from the text of two kernel files.
 * readProcessStartMillis() does the reading and passes both texts to processStartMillis(), which
 * touches no files and works on the strings alone. A piece that is missing or malformed travels up
 * as nullopt, so a result appears only when both numbers were parsed whole.
 */
#include "Vevu/model/trace/ProcessStart.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vevu {
namespace {

std::optional<std::string> readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it comes back as an empty string
    // and is turned down by the parsing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

// A whole unsigned decimal number, nothing around it.
std::optional<unsigned long long> wholeNumber(std::string_view text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the `end` check is what rejects
    // "12x"; a number too large for the type comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The space-separated field at `index` (0 for the first).
std::optional<std::string_view> field(std::string_view text, int index) {
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        while (at < text.size() && text[at] == ' ') ++at;
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (at >= end) return std::nullopt;
        if (i == index) return text.substr(at, end - at);
        at = end;
    }
}

// The start time, in ticks since boot, of a /proc/<pid>/stat line: field 22
// counted from the pid, the 20th after the ")" that closes the name.
std::optional<unsigned long long> startTicks(std::string_view selfStat) {
    const std::size_t close = selfStat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // After the last ")" index 0 is the state, field 3 of the line, so field 22 has index 19.
    const auto ticks = field(selfStat.substr(close + 1), 19);
    return ticks ? wholeNumber(*ticks) : std::nullopt;
}

// The "btime" line of /proc/stat.
std::optional<unsigned long long> bootSeconds(std::string_view systemStat) {
    constexpr std::string_view key = "btime ";
    std::size_t at = 0;
    while (at < systemStat.size()) {
        const std::size_t end = std::min(systemStat.find('\n', at), systemStat.size());
        const std::string_view line = systemStat.substr(at, end - at);
        if (line.starts_with(key)) return wholeNumber(line.substr(key.size()));
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> processStartMillis(std::string_view selfStat, std::string_view systemStat, long ticksPerSecond) {
    // sysconf gives -1 on failure, and zero would divide by zero below.
    if (ticksPerSecond <= 0) return std::nullopt;
    const auto ticks = startTicks(selfStat);
    const auto boot = bootSeconds(systemStat);
    if (!ticks || !boot) return std::nullopt;
    // Boot at 1000 s and 250 ticks at 100 per second give 1000000 + 2500 = 1002500.
    return static_cast<double>(*boot) * 1000 + static_cast<double>(*ticks) * 1000 / static_cast<double>(ticksPerSecond);
}

std::optional<double> readProcessStartMillis() {
    const auto selfStat = readWhole("/proc/self/stat");
    const auto systemStat = readWhole("/proc/stat");
    if (!selfStat || !systemStat) return std::nullopt;
    return processStartMillis(*selfStat, *systemStat, ::sysconf(_SC_CLK_TCK));
}

}  // namespace vevu
