// Which of the device's own quick inlets made a capture. Kept with each
// pending capture and turned into the note's source when the capture is
// filed.
#pragma once

#include <optional>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"
#include "model/NoteSource.hpp"

namespace vevu {

enum class CaptureSource { composer, widget, share, voice, actionButton, universalLink, watch };

// "composer", "widget", "share", "voice", "action-button", "universal-link"
// or "watch".
[[nodiscard]] std::string_view rawValue(CaptureSource source) noexcept;

// The case with exactly that raw value (case-sensitive, untrimmed); nullopt
// for any other text.
[[nodiscard]] std::optional<CaptureSource> captureSourceFromRawValue(std::string_view raw) noexcept;

// The note source a capture of this inlet is filed with: "extension" for the
// share sheet, "mobile" for every other inlet.
[[nodiscard]] NoteSource noteSource(CaptureSource source) noexcept;

// Strict, unlike the note source: a value that is not a string is a
// typeMismatch, a string that is not one of the seven raw values is
// dataCorrupted, so whatever holds it fails to decode.
template <>
struct JSONCoding<CaptureSource> {
    [[nodiscard]] static CaptureSource decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(CaptureSource source);
};

}  // namespace vevu
