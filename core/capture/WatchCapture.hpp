// The exchange with a watch companion: the messages a watch sends for a text
// or voice capture and their conversion into pending captures, the naming of
// voice files, the context that hands the ingest credentials to the watch,
// and whether a watch sends through the phone or to the ingest service.
//
// Messages are maps from text keys to values:
//   text capture    {"text": text, "id": text}
//   voice metadata  {"kind": "voice", "id": text, "durationMs": number}
//   context         {"ingestToken": text, "ingestOrigin": absolute URL}
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "capture/IngestCredentials.hpp"
#include "capture/PendingCapture.hpp"
#include "model/JSONValue.hpp"
#include "platform/time/Clock.hpp"

namespace vevu {

enum class WatchCaptureRoute { phone, ingest };

// A voice file name read back: the capture id and the duration in ms.
struct WatchVoiceFile {
    std::string id;
    double durationMs = 0;
    bool operator==(const WatchVoiceFile&) const = default;
};

namespace WatchCapture {

// The longest recording a watch makes, in seconds.
inline constexpr double maxVoiceSeconds = 600.0;

// `ingest` only when the phone is out of reach and an ingest route exists.
[[nodiscard]] WatchCaptureRoute route(bool phoneReachable, bool hasIngest) noexcept;

// "watch-" and a new lower-case UUID.
[[nodiscard]] std::string newId();

// The text capture message.
[[nodiscard]] JSONObject userInfo(std::string_view id, std::string_view text);

// The pending capture a text message asks for: nothing unless "text" is a
// text that is not blank. The id is the message's "id" when that is a valid
// client id, else "pending-" and a new UUID; the text is kept as received;
// created at `now` cut to whole ms, from the watch, without files.
[[nodiscard]] std::optional<PendingCapture> capture(const JSONObject& message, double now = time::nowMs());

// The id, ".", the duration rounded to whole ms (halves away from zero) and
// ".m4a". A duration that is not finite or does not fit 64 bits is written
// as 0 rather than failing.
[[nodiscard]] std::string voiceFilename(std::string_view id, double durationMs);

// A voice file name read back: it must end in ".m4a" (lower case) and the
// rest must be exactly a valid client id and a number, "."-separated.
[[nodiscard]] std::optional<WatchVoiceFile> voice(std::string_view filename);

// The voice metadata message.
[[nodiscard]] JSONObject voiceMetadata(std::string_view id, double durationMs);

// The pending capture for a received voice file: nothing unless the metadata
// is there with "kind" "voice" and a valid client id. One audio file
// "voice.m4a" at `relativePath`, with the metadata's duration when it is a
// number; empty text; created at `now` cut to whole ms.
[[nodiscard]] std::optional<PendingCapture> voiceCapture(const std::optional<JSONObject>& metadata,
                                                         std::string_view relativePath, double now = time::nowMs());

// The context message; empty without credentials. It carries the token: it
// goes to the paired watch only, never to a log.
[[nodiscard]] JSONObject context(const std::optional<IngestCredentials>& credentials);

// The credentials in a context message: a non-empty "ingestToken" text and
// an "ingestOrigin" text that is an absolute URL; else nothing.
[[nodiscard]] std::optional<IngestCredentials> credentials(const JSONObject& message);

// The context can be pushed only to an activated session with a paired watch
// that has the app installed.
[[nodiscard]] bool canPushContext(bool activated, bool paired, bool watchAppInstalled) noexcept;

}  // namespace WatchCapture
}  // namespace vevu
