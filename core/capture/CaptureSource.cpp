/*
 * Translates between the inlet enum and its stored text through one table that both directions and
 * the JSON coding share. Changing a spelling there changes what is written and also what can be
 * read, so captures already stored under the old spelling would fail to decode.
 */
#include "capture/CaptureSource.hpp"

#include "model/NameTable.hpp"

namespace vevu {
namespace {

constexpr auto kCaptureSourceNames = nameTable<CaptureSource>({
    {CaptureSource::composer, "composer"},
    {CaptureSource::widget, "widget"},
    {CaptureSource::share, "share"},
    {CaptureSource::voice, "voice"},
    {CaptureSource::actionButton, "action-button"},
    {CaptureSource::universalLink, "universal-link"},
    {CaptureSource::watch, "watch"},
});

}  // namespace

std::string_view rawValue(CaptureSource source) noexcept {
    // The fallback answers for a value with no row in the table: a case added to the enum alone
    // would be stored as "composer" and read back as that.
    return kCaptureSourceNames.name(source).value_or("composer");
}

std::optional<CaptureSource> captureSourceFromRawValue(std::string_view raw) noexcept {
    return kCaptureSourceNames.value(raw);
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
