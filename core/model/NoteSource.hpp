// Where a note came from, with the short label the feed shows for it.
#pragma once

#include <optional>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

// `extensionSource` is written "extension" and labelled "share" in the feed;
// every other case is written and labelled by its own name.
enum class NoteSource { web, sms, email, api, extensionSource, mobile, pocket, mcp };

[[nodiscard]] std::string_view rawValue(NoteSource source) noexcept;
// Exact, case-sensitive match of a raw value; nullopt for any other text.
[[nodiscard]] std::optional<NoteSource> noteSourceFromRawValue(std::string_view raw) noexcept;
[[nodiscard]] std::string_view feedLabel(NoteSource source) noexcept;

// Reading never fails: anything that is not a known raw value (another text,
// "WEB", a number, null) reads as `web`.
template <>
struct JSONCoding<NoteSource> {
    [[nodiscard]] static NoteSource decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(NoteSource source);
};

}  // namespace vevu
