// A capture kept outside the vault, as JSON in the app group's pending
// folder, until the app drains it into the vault. The device's quick inlets
// (a watch, the share sheet, a widget, ...) write these; the drain reads each
// one, turns it into a CaptureRequest and files it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/AppGroup.hpp"
#include "capture/CaptureSource.hpp"
#include "capture/PendingFile.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct PendingCapture {
    std::string id;        // unique among pending captures; the note's external id once filed
    std::string text;      // as typed; empty for a voice capture from a watch
    double createdAt = 0;  // ms since 1970
    CaptureSource source = CaptureSource::composer;
    std::vector<PendingFile> files;                 // in order
    std::optional<std::string> url = std::nullopt;  // a link that came with the capture
    bool flushedToIngest = false;                   // handed on to the ingest service

    // Strict: "id", "text", "createdAt", "source", "files" and
    // "flushedToIngest" are required with their exact types (a missing key, a
    // null or a wrong type fails, and so does a source that is not one of the
    // seven raw values or a file that does not decode); "url" may be missing
    // or null. Keys not named here are ignored and not kept: nothing partial
    // is returned. Throws JSONDecodeError.
    [[nodiscard]] static PendingCapture fromJSON(const JSONValue& json);
    // Reads JSON text; throws JSONParseError or JSONDecodeError.
    [[nodiscard]] static PendingCapture fromJSONText(std::string_view text);
    // The seven keys; an absent url is left out.
    [[nodiscard]] JSONValue toJSON() const;
    // Throws JSONEncodeError when a time is not finite.
    [[nodiscard]] std::string toJSONText() const;

    // Some file of an "audio/" type (letter case significant) has no
    // transcript yet; an empty transcript counts as one.
    [[nodiscard]] bool needsTranscript() const;

    // A copy with the transcript, trimmed, filled into every audio file that
    // has none (even when it trims to nothing), and taken as the text when the
    // text is blank. A text that is not blank is kept exactly as it was.
    [[nodiscard]] PendingCapture transcribed(std::string_view transcript) const;

    // The text to file: the trimmed text, with the url on a line of its own
    // when there is one that the text does not already hold.
    [[nodiscard]] std::string composerText() const;

    // Every field; texts by canonical equivalence, doubles numerically,
    // files in order.
    friend bool operator==(const PendingCapture& a, const PendingCapture& b);
};

}  // namespace vevu
