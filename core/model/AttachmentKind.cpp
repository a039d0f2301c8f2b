#include "model/AttachmentKind.hpp"

#include <algorithm>
#include <array>

#include "model/JSONValue.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

// Fixed for the life of the process; a handful of members, so a scan is the
// cheapest membership test and needs no start-up.
constexpr std::array<std::string_view, 8> kImageExtensions{"avif", "gif", "heic", "heif", "jpeg", "jpg", "png", "webp"};
constexpr std::array<std::string_view, 9> kAudioExtensions{"aac", "aiff", "flac", "m4a", "mp3",
                                                           "ogg", "opus", "wav",  "webm"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view member) {
    return std::find(set.begin(), set.end(), member) != set.end();
}

// True when the text starts with the ASCII prefix as whole characters: a
// combining mark right after the prefix makes its last character another one
// ("image/" followed by U+0301 does not start with "image/").
bool hasCharacterPrefix(std::string_view text, std::string_view asciiPrefix) {
    if (!text.starts_with(asciiPrefix)) return false;
    if (text.size() == asciiPrefix.size() || static_cast<unsigned char>(text[asciiPrefix.size()]) < 0x80) return true;
    return text::isGraphemeBoundary(text::toUtf16(text), asciiPrefix.size());
}

// The text after the last character that is a lone full stop; nullopt when
// there is none.
std::optional<std::string> textAfterLastFullStop(std::string_view name) {
    if (isAsciiText(name)) {
        const auto dot = name.rfind('.');
        if (dot == std::string_view::npos) return std::nullopt;
        return std::string(name.substr(dot + 1));
    }
    const std::u16string units = text::toUtf16(name);
    const std::vector<std::size_t> bounds = text::graphemeBoundaries(units);
    for (std::size_t i = bounds.size() - 1; i > 0; --i) {
        const std::size_t begin = bounds[i - 1];
        if (bounds[i] - begin == 1 && units[begin] == u'.')
            return text::toUtf8(std::u16string_view(units).substr(bounds[i]));
    }
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::image: return "image";
        case AttachmentKind::file: return "file";
        case AttachmentKind::audio: return "audio";
    }
    return "file";
}

std::optional<AttachmentKind> attachmentKindFromRawValue(std::string_view raw) {
    for (const auto kind : {AttachmentKind::image, AttachmentKind::file, AttachmentKind::audio}) {
        if (raw == rawValue(kind)) return kind;
    }
    return std::nullopt;
}

JSONValue toJSON(AttachmentKind kind) { return JSONValue(rawValue(kind)); }

AttachmentKind attachmentKindFromJSON(const JSONValue& value) {
    const std::string* raw = value.stringValue();
    if (raw == nullptr) return AttachmentKind::file;
    return attachmentKindFromRawValue(*raw).value_or(AttachmentKind::file);
}

std::string attachmentExtension(std::string_view filename) {
    const std::optional<std::string> after = textAfterLastFullStop(filename);
    if (!after || after->empty()) return {};
    return text::lowercased(*after);
}

AttachmentKind classifyAttachment(std::string_view mimeType, std::string_view filename) {
    const std::string type = text::nfc(text::lowercased(mimeType));
    if (hasCharacterPrefix(type, "image/") && type != "image/svg+xml") return AttachmentKind::image;
    if (hasCharacterPrefix(type, "audio/")) return AttachmentKind::audio;
    const std::string extension = text::nfc(attachmentExtension(filename));
    if (contains(kImageExtensions, extension)) return AttachmentKind::image;
    if (contains(kAudioExtensions, extension)) return AttachmentKind::audio;
    return AttachmentKind::file;
}

}  // namespace vevu
