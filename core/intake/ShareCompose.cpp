// Adding the user's comment to a share and composing its pending capture.
#include <string>
#include <vector>

#include "intake/ShareIngest.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuTime.hpp"
#include "platform/ids/Uuid.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::ShareIngest {
namespace {

// The scheme of an absolute URL ("https" in "https://..."); empty when the
// text does not start with one.
std::string_view schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view scheme = url.substr(0, colon);
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(scheme.front())) return {};
    for (const char c : scheme) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return scheme;
}

std::string joinedLines(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        // The line feed goes in before a part, so none is left at the end. captureText() passes
        // only parts that are not empty, which keeps blank lines from appearing between them.
        if (!joined.empty()) joined += '\n';
        joined += part;
    }
    return joined;
}

// The shared text without the lines that only repeat the link. With no link
// this drops the blank lines.
std::string bodyWithoutLink(const std::string& text, const std::string& link) {
    // A share whose text is just the link has no body of its own; the link is added back by
    // captureText().
    if (text.empty() || textEqual(text, link)) return "";
    std::string body;
    bool first = true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // The last line has no line feed after it and runs to the end of the text. After a final
        // line feed, start equals the size, which is still a valid position and gives an empty
        // line.
        const std::string_view line =
            std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
        if (!textEqual(text::trimSpaces(line), link)) {
            if (!first) body += '\n';
            body += line;
            first = false;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text::trimSpacesAndLineEnds(body);
}

// The order depends on what there is: body, note, link when there is a body, but link, note when
// there is none. Without a link it is body, note, and the result is empty when both are.
std::string captureText(const std::string& body, const std::string& note, const std::string& link) {
    std::vector<std::string> parts;
    if (link.empty()) {
        for (const std::string* part : {&body, &note}) {
            if (!part->empty()) parts.push_back(*part);
        }
    } else if (body.empty()) {
        parts = note.empty() ? std::vector{link} : std::vector{link, note};
    } else {
        parts = note.empty() ? std::vector{body, link} : std::vector{body, note, link};
    }
    return joinedLines(parts);
}

std::vector<PendingFile> pendingFiles(const std::vector<IncomingAttachment>& files) {
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const IncomingAttachment& file = files[i];
        // Numbered by position in the whole share, starting at 1: an unnamed second file is
        // "share-2" even when the first one has a name.
        std::string name = file.filename.empty() ? "share-" + std::to_string(i + 1) : file.filename;
        // The fresh UUID keeps files of the same name apart, and sanitize() turns slashes into
        // hyphens so that a name cannot add a folder level. The file's bytes are not carried over;
        // the entries keep the order of the files.
        pending.push_back(PendingFile{std::move(name), file.mimeType,
                                      "files/" + ids::uuidV4() + "-" + sanitize(file.filename), file.transcript,
                                      file.durationMs});
    }
    return pending;
}

}  // namespace

// Any text with a valid scheme gets past schemeOf(), "mailto:" included, so the scheme itself is
// compared, in lower case because "HTTPS" is equally valid.
bool isWebURL(std::string_view url) {
    const std::string scheme = text::lowercased(schemeOf(url));
    return scheme == "http" || scheme == "https";
}

SharedItem applying(std::string_view context, SharedItem item) {
    const std::string comment = text::trimSpacesAndLineEnds(context);
    // A blank comment returns the item untouched, with its text not even trimmed.
    if (comment.empty()) return item;
    const std::string text = text::trimSpacesAndLineEnds(item.text);
    item.text = text.empty() ? comment : text + "\n" + comment;
    return item;
}

PendingCapture compose(const SharedItem& item, std::string_view note, double now) {
    // An absent link and a blank one both become empty, which the helpers take as no link.
    const std::string link = item.url ? text::trimSpacesAndLineEnds(*item.url) : "";
    const std::string body = bodyWithoutLink(item.text, link);
    PendingCapture capture;
    capture.id = "pending-" + ids::uuidV4();
    capture.text = captureText(body, text::trimSpacesAndLineEnds(note), link);
    capture.createdAt = VevuTime::ms(now);
    capture.source = CaptureSource::share;
    capture.files = pendingFiles(item.files);
    // The link as it was shared, untrimmed; only the copy used in the text is trimmed.
    capture.url = item.url;
    capture.flushedToIngest = false;
    return capture;
}

}  // namespace vevu::ShareIngest
