/*
 * Screens files offered to a thought and derives the names shown for them. ingest() first works
 * out the room left, then takes the files in order; each is skipped, refused with a message or
 * moved into the result, until a usable file finds no room. titleFromFiles() builds on
 * withoutLastExtension(), while extensionOf() and classify() hand straight over to the attachment
 * functions they call. No state is kept between calls.
 */
#include "storage/AttachmentRules.hpp"

#include <algorithm>

#include "platform/text/Normalization.hpp"
#include "platform/text/StaticRegex.hpp"

namespace vevu::AttachmentRules {
namespace {

std::string displayName(const IncomingAttachment& file) {
    // A name of blanks is still a name; only an empty one is replaced.
    return file.filename.empty() ? std::string("That file") : file.filename;
}

std::string roomMessage() { return "Only " + std::to_string(maxPerNote) + " attachments per vevu."; }

std::string fullMessage() { return "A vevu can hold " + std::to_string(maxPerNote) + " attachments."; }

// Needs at least one character after the last full stop, so "notes." stays whole. The end anchor
// leaves one place to match, so replaceAll() cuts "a.tar.gz" to "a.tar" and no further.
const text::StaticRegex lastExtension("\\.[^.]+$");

}  // namespace

std::string extensionOf(std::string_view filename) { return attachmentExtension(filename); }

std::string withoutLastExtension(std::string_view filename) { return lastExtension.replaceAll(filename, ""); }

AttachmentKind classify(std::string_view mimeType, std::string_view filename) {
    return classifyAttachment(mimeType, filename);
}

std::string titleFromFiles(const std::vector<std::string>& filenames) {
    if (filenames.empty()) return "Untitled thought";
    const std::string& first = filenames.front();
    std::string base = withoutLastExtension(first);
    if (base.empty()) base = first;  // ".png" has nothing but an extension
    if (filenames.size() == 1) return base;
    return base + " +" + std::to_string(filenames.size() - 1);
}

IngestResult ingest(std::vector<IncomingAttachment> files, std::int64_t alreadyOnNote) {
    // A negative count would open more room than a thought may hold.
    const std::int64_t room = maxPerNote - std::clamp<std::int64_t>(alreadyOnNote, 0, maxPerNote);
    if (room <= 0) return IngestResult{{}, {fullMessage()}};

    IngestResult result;
    auto left = room;
    for (auto& file : files) {
        if (text::canonicallyEqual(file.filename, ".DS_Store")) continue;
        if (file.bytes.empty()) {
            result.errors.push_back(displayName(file) + " is empty.");
        } else if (file.bytes.size() > static_cast<std::uint64_t>(maxBytes)) {
            result.errors.push_back(displayName(file) + " is over " + formatBytes(maxBytes) + ".");
        } else if (left == 0) {
            // Reached by the first usable file beyond the room: with 10 attached and three good
            // files, two are accepted and the third ends the loop, so files after it get no
            // message.
            result.errors.push_back(roomMessage());
            break;
        } else {
            result.accepted.push_back(std::move(file));
            --left;
        }
    }
    return result;
}

bool operator==(const IngestResult& a, const IngestResult& b) {
    return a.accepted == b.accepted &&
           std::equal(a.errors.begin(), a.errors.end(), b.errors.begin(), b.errors.end(),
                      [](const std::string& x, const std::string& y) { return text::canonicallyEqual(x, y); });
}

}  // namespace vevu::AttachmentRules
