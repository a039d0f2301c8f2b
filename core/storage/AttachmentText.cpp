// The size and duration texts of attachments.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "storage/AttachmentRules.hpp"

namespace vevu::AttachmentRules {
namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * 1024;

// Fixed-point text with the given decimals, rounded as printf rounds, but
// always with "." (to_chars ignores the process locale).
std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace

std::string limitHint() { return "Photos, recordings and files up to " + formatBytes(maxBytes) + " each."; }

std::string formatBytes(std::int64_t bytes) {
    if (bytes < kKiB) return std::to_string(bytes) + " B";
    if (bytes < kMiB) return std::to_string((bytes + kKiB / 2) / kKiB) + " KB";  // halves round up
    const double megabytes = static_cast<double>(bytes) / static_cast<double>(kMiB);
    return fixed(megabytes, bytes < 10 * kMiB ? 1 : 0) + " MB";
}

std::string formatDuration(double ms) {
    // std::round takes halves away from zero. Anything below one second, and
    // anything that is not a number or cannot be counted in whole seconds,
    // shows as nothing recorded.
    const double rounded = std::round(ms / 1000.0);
    constexpr double kLimit = 9'223'372'036'854'775'808.0;  // 2^63
    const std::int64_t seconds = rounded >= 1.0 && rounded < kLimit ? static_cast<std::int64_t>(rounded) : 0;
    char tail[8];
    std::snprintf(tail, sizeof tail, ":%02d", static_cast<int>(seconds % 60));
    return std::to_string(seconds / 60) + tail;
}

}  // namespace vevu::AttachmentRules
