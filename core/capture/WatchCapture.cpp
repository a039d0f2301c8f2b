/*
 * Builds and reads the messages and file names exchanged with a watch; the readers answer input
 * that does not fit with an empty optional. Text and voice captures meet in watchCapture, which
 * fills the fields they share, and voiceCapture then adds its one file. The id travels inside the
 * message or file name, and the capture readers check it with isIngestClientId before using it.
 * Nothing is kept between calls.
 */
#include "capture/WatchCapture.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "model/JSONNumberText.hpp"
#include "model/NumberConversion.hpp"
#include "model/VevuIds.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::WatchCapture {
namespace {

constexpr std::string_view kVoiceExtension = ".m4a";

std::optional<std::string> clientIdAt(const JSONObject& message, std::string_view key) {
    const std::string* id = message.findString(key);
    if (!id || !isIngestClientId(*id)) return std::nullopt;
    return *id;
}

// The non-empty pieces between the dots.
std::vector<std::string_view> dotPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // `<=` lets a trailing dot end the loop through the npos break, with no piece added: "a..5."
    // gives "a" and "5".
    while (start <= text.size()) {
        const std::size_t dot = text.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return pieces;
}

PendingCapture watchCapture(std::string id, std::string text, double now) {
    return PendingCapture{
        .id = std::move(id),
        .text = std::move(text),
        .createdAt = time::truncateMs(now),
        .source = CaptureSource::watch,
        .files = {},
        .url = std::nullopt,
        .flushedToIngest = false,
    };
}

}  // namespace

WatchCaptureRoute route(bool phoneReachable, bool hasIngest) noexcept {
    // With neither the phone in reach nor an ingest route, the answer is still phone.
    return !phoneReachable && hasIngest ? WatchCaptureRoute::ingest : WatchCaptureRoute::phone;
}

std::string newId() { return VevuIds::newId("watch"); }

JSONObject userInfo(std::string_view id, std::string_view text) {
    return JSONObject{{"text", JSONValue(text)}, {"id", JSONValue(id)}};
}

std::optional<PendingCapture> capture(const JSONObject& message, double now) {
    const std::string* text = message.findString("text");
    if (!text || text::isBlank(*text, text::TrimSet::spacesAndLineEnds)) return std::nullopt;
    // Without a valid id in the message, each call makes a fresh one, so converting the same
    // message twice gives two captures with different ids.
    std::string id = clientIdAt(message, "id").value_or(VevuIds::newId("pending"));
    return watchCapture(std::move(id), *text, now);
}

std::string voiceFilename(std::string_view id, double durationMs) {
    // 1234.5 becomes 1235. Whole ms also keep a decimal point out of the name, which voice() would
    // take for another separator.
    const std::int64_t whole = exactInt64(std::round(durationMs)).value_or(0);
    std::string name(id);
    name += '.';
    name += std::to_string(whole);
    name += kVoiceExtension;
    return name;
}

std::optional<WatchVoiceFile> voice(std::string_view filename) {
    if (!filename.ends_with(kVoiceExtension)) return std::nullopt;
    const std::vector<std::string_view> pieces =
        dotPieces(filename.substr(0, filename.size() - kVoiceExtension.size()));
    // "a.5" passes the count, while an id with a dot or a duration like "1.5" makes three pieces
    // and is refused. Since empty pieces are dropped, "a..5" counts as two as well.
    if (pieces.size() != 2) return std::nullopt;
    const std::optional<double> duration = numberFromText(pieces[1]);
    if (!duration || !isIngestClientId(pieces[0])) return std::nullopt;
    return WatchVoiceFile{std::string(pieces[0]), *duration};
}

// The duration goes in unrounded, unlike in voiceFilename: 1234.5 stays 1234.5.
JSONObject voiceMetadata(std::string_view id, double durationMs) {
    return JSONObject{{"kind", JSONValue("voice")}, {"id", JSONValue(id)}, {"durationMs", JSONValue(durationMs)}};
}

std::optional<PendingCapture> voiceCapture(const std::optional<JSONObject>& metadata, std::string_view relativePath,
                                           double now) {
    if (!metadata) return std::nullopt;
    const std::string* kind = metadata->findString("kind");
    if (!kind || *kind != "voice") return std::nullopt;
    std::optional<std::string> id = clientIdAt(*metadata, "id");
    if (!id) return std::nullopt;
    std::optional<double> duration;
    // A missing or non-numeric duration does not cost the recording: the capture is still made,
    // with the duration absent.
    if (const JSONValue* value = metadata->find("durationMs"); value && value->isNumber()) {
        duration = value->numberValue();
    }
    PendingCapture pending = watchCapture(std::move(*id), "", now);
    pending.files.push_back(PendingFile{
        .filename = "voice.m4a",
        .mimeType = "audio/mp4",
        .relativePath = std::string(relativePath),
        .transcript = std::nullopt,
        .durationMs = duration,
    });
    return pending;
}

JSONObject context(const std::optional<IngestCredentials>& credentials) {
    // The empty object reads back through credentials() as nothing, so it can tell a watch that
    // there are none.
    if (!credentials) return {};
    return JSONObject{{"ingestToken", JSONValue(std::string(credentials->token.view()))},
                      {"ingestOrigin", JSONValue(credentials->origin)}};
}

std::optional<IngestCredentials> credentials(const JSONObject& message) {
    const std::string* token = message.findString("ingestToken");
    const std::string* origin = message.findString("ingestOrigin");
    if (!token || token->empty() || !origin) return std::nullopt;
    return IngestCredentials::make(crypto::SecretString(*token), *origin);
}

bool canPushContext(bool activated, bool paired, bool watchAppInstalled) noexcept {
    return activated && paired && watchAppInstalled;
}

}  // namespace vevu::WatchCapture
