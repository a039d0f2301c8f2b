/*
 * Converts note sources to and from their written text through one compile-time table, on which
 * the feed label and the JSON coding also rest.
 */
#include "model/NoteSource.hpp"

#include "model/NameTable.hpp"

namespace vevu {
namespace {

constexpr auto kNoteSourceNames = nameTable<NoteSource>({
    {NoteSource::web, "web"},
    {NoteSource::sms, "sms"},
    {NoteSource::email, "email"},
    {NoteSource::api, "api"},
    {NoteSource::extensionSource, "extension"},
    {NoteSource::mobile, "mobile"},
    {NoteSource::pocket, "pocket"},
    {NoteSource::mcp, "mcp"},
});

}  // namespace

// The fallback is reached only by a value outside the enumeration, since the table holds every
// case.
std::string_view rawValue(NoteSource source) noexcept { return kNoteSourceNames.name(source).value_or("web"); }

std::optional<NoteSource> noteSourceFromRawValue(std::string_view raw) noexcept { return kNoteSourceNames.value(raw); }

std::string_view feedLabel(NoteSource source) noexcept {
    return source == NoteSource::extensionSource ? "share" : rawValue(source);
}

NoteSource JSONCoding<NoteSource>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    // A number takes the last branch and "WEB" the value_or; both read as `web`.
    return raw ? noteSourceFromRawValue(*raw).value_or(NoteSource::web) : NoteSource::web;
}

JSONValue JSONCoding<NoteSource>::encode(NoteSource source) { return JSONValue(rawValue(source)); }

}  // namespace vevu
