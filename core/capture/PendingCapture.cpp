/*
 * Reads and writes pending captures as JSON and prepares their text for filing. `needsTranscript`
 * and `transcribed` share one test for a waiting audio file, so a copy returned by `transcribed`
 * no longer needs a transcript. `composerText` works on whatever text the capture then holds and
 * joins the link to it.
 */
#include "capture/PendingCapture.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "model/RowFields.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

constexpr std::string_view kAudioPrefix = "audio/";

// A prefix of whole characters: "audio/" followed by a combining mark is not
// an audio type, because the "/" and the mark make one character.
bool startsWithCharacters(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    if (text.size() == prefix.size()) return true;
    // The boundary test works on UTF-16 positions, so the text is converted and the prefix
    // measured in the same units: for "audio/mp4" it asks whether a character starts at position
    // 6.
    const std::u16string utf16 = text::toUtf16(text);
    return text::isGraphemeBoundary(utf16, text::utf16Length(prefix));
}

bool isAudioAwaitingTranscript(const PendingFile& file) {
    return !file.transcript && startsWithCharacters(file.mimeType, kAudioPrefix);
}

}  // namespace

PendingCapture PendingCapture::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // The fields are read in the order written, and the first that fails throws, so no half-filled
    // capture gets out.
    return PendingCapture{
        .id = in.required<std::string>("id"),
        .text = in.required<std::string>("text"),
        .createdAt = in.required<double>("createdAt"),
        .source = in.required<CaptureSource>("source"),
        .files = in.required<std::vector<PendingFile>>("files"),
        .url = in.optional<std::string>("url"),
        .flushedToIngest = in.required<bool>("flushedToIngest"),
    };
}

PendingCapture PendingCapture::fromJSONText(std::string_view text) { return fromJSON(JSONValue::parse(text)); }

JSONValue PendingCapture::toJSON() const {
    return JSONObjectBuilder(7)
        .add("id", id)
        .add("text", text)
        .add("createdAt", createdAt)
        .add("source", source)
        .add("files", files)
        .addIfPresent("url", url)
        .add("flushedToIngest", flushedToIngest)
        .build();
}

std::string PendingCapture::toJSONText() const { return vevu::toJSONText(toJSON()); }

bool PendingCapture::needsTranscript() const {
    for (const PendingFile& file : files) {
        if (isAudioAwaitingTranscript(file)) return true;
    }
    return false;
}

PendingCapture PendingCapture::transcribed(std::string_view transcript) const {
    const std::string trimmed = text::trimSpacesAndLineEnds(transcript);
    PendingCapture copy = *this;
    for (PendingFile& file : copy.files) {
        // Even an empty transcript is filled in, so the file stops waiting.
        if (isAudioAwaitingTranscript(file)) file.transcript = trimmed;
    }
    // `text` alone is the member, while `text::` names the namespace. The member is still the
    // original here, so a typed " milk " stays untouched and "  " gives way to the transcript.
    if (text::isBlank(text, text::TrimSet::spacesAndLineEnds)) copy.text = trimmed;
    return copy;
}

std::string PendingCapture::composerText() const {
    std::string trimmed = text::trimSpacesAndLineEnds(text);
    if (!url || url->empty()) return trimmed;
    // Without this case a capture that is only a link would begin with an empty line.
    if (trimmed.empty()) return *url;
    // Canonically equivalent spellings of the link count as already present.
    if (text::nfc(trimmed).find(text::nfc(*url)) != std::string::npos) return trimmed;
    // The text "see" with a link L becomes "see", a line end and L; "see L" has already returned
    // unchanged.
    trimmed += '\n';
    trimmed += *url;
    return trimmed;
}

bool operator==(const PendingCapture& a, const PendingCapture& b) {
    using rowfields::same;
    return same(a.id, b.id) && same(a.text, b.text) && same(a.createdAt, b.createdAt) && a.source == b.source &&
           same(a.files, b.files) && same(a.url, b.url) && a.flushedToIngest == b.flushedToIngest;
}

}  // namespace vevu
