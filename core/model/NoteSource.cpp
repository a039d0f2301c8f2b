#include "model/NoteSource.hpp"

#include <array>
#include <utility>

namespace vevu {
namespace {

constexpr std::array<std::pair<NoteSource, std::string_view>, 8> kRawValues{{
    {NoteSource::web, "web"},
    {NoteSource::sms, "sms"},
    {NoteSource::email, "email"},
    {NoteSource::api, "api"},
    {NoteSource::extensionSource, "extension"},
    {NoteSource::mobile, "mobile"},
    {NoteSource::pocket, "pocket"},
    {NoteSource::mcp, "mcp"},
}};

}  // namespace

std::string_view rawValue(NoteSource source) noexcept {
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == source) return raw;
    }
    return "web";
}

std::optional<NoteSource> noteSourceFromRawValue(std::string_view raw) noexcept {
    for (const auto& [source, candidate] : kRawValues) {
        if (candidate == raw) return source;
    }
    return std::nullopt;
}

std::string_view feedLabel(NoteSource source) noexcept {
    return source == NoteSource::extensionSource ? "share" : rawValue(source);
}

NoteSource JSONCoding<NoteSource>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    return raw ? noteSourceFromRawValue(*raw).value_or(NoteSource::web) : NoteSource::web;
}

JSONValue JSONCoding<NoteSource>::encode(NoteSource source) { return JSONValue(rawValue(source)); }

}  // namespace vevu
