#include "capture/CaptureSource.hpp"

#include <array>
#include <utility>

namespace vevu {
namespace {

constexpr std::array<std::pair<CaptureSource, std::string_view>, 7> kRawValues{{
    {CaptureSource::composer, "composer"},
    {CaptureSource::widget, "widget"},
    {CaptureSource::share, "share"},
    {CaptureSource::voice, "voice"},
    {CaptureSource::actionButton, "action-button"},
    {CaptureSource::universalLink, "universal-link"},
    {CaptureSource::watch, "watch"},
}};

}  // namespace

std::string_view rawValue(CaptureSource source) noexcept {
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == source) return raw;
    }
    return "composer";
}

std::optional<CaptureSource> captureSourceFromRawValue(std::string_view raw) noexcept {
    for (const auto& [source, candidate] : kRawValues) {
        if (candidate == raw) return source;
    }
    return std::nullopt;
}

NoteSource noteSource(CaptureSource source) noexcept {
    return source == CaptureSource::share ? NoteSource::extensionSource : NoteSource::mobile;
}

CaptureSource JSONCoding<CaptureSource>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    if (!raw) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {});
    if (const auto source = captureSourceFromRawValue(*raw)) return *source;
    throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {});
}

JSONValue JSONCoding<CaptureSource>::encode(CaptureSource source) { return JSONValue(rawValue(source)); }

}  // namespace vevu
