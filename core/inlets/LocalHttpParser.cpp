#include "inlets/LocalHttpParser.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::LocalHttpParser {
namespace {

constexpr std::string_view kHeaderTerminator = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";

// The pieces of a text between CR LF pairs, in order (a text ending in CR LF
// ends with an empty piece).
class CrLfLines {
public:
    explicit CrLfLines(std::string_view text) : rest_(text) {}

    std::optional<std::string_view> next() {
        if (done_) return std::nullopt;
        const std::size_t end = rest_.find(kLineEnd);
        if (end == std::string_view::npos) {
            done_ = true;
            return rest_;
        }
        const std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + kLineEnd.size());
        return line;
    }

private:
    std::string_view rest_;
    bool done_ = false;
};

// The first two pieces of the line split at spaces, runs of spaces counting
// as one; nothing when the line has fewer than two. A tab is no separator.
std::optional<std::pair<std::string_view, std::string_view>> methodAndTarget(std::string_view line) {
    std::string_view pieces[2];
    std::size_t found = 0;
    std::size_t at = 0;
    while (found < 2) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) return std::nullopt;
        const std::size_t stop = std::min(line.find(' ', start), line.size());
        pieces[found++] = line.substr(start, stop - start);
        at = stop;
    }
    return std::pair{pieces[0], pieces[1]};
}

// The target up to its query: the first non-empty piece between "?"s (a
// target that begins with "?" gives what follows it); a target of "?"s only
// stays as it is. Then one trailing "/" goes, unless the path is just "/".
std::string pathOf(std::string_view target) {
    std::string_view path = target;
    if (const std::size_t start = target.find_first_not_of('?'); start != std::string_view::npos) {
        const std::size_t stop = std::min(target.find('?', start), target.size());
        path = target.substr(start, stop - start);
    }
    if (path.size() >= 2 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

// One header line: the name and the value trimmed, the name not yet
// lower-cased. Views into the receive buffer, so that the calls that only
// find the request incomplete build nothing.
struct HeaderLine {
    std::string_view name;
    std::string_view value;
};

// The header lines in order; nothing when a line has no colon or an empty
// name.
std::optional<std::vector<HeaderLine>> headerLines(CrLfLines& lines) {
    std::vector<HeaderLine> headers;
    while (const auto line = lines.next()) {
        if (line->empty()) continue;
        const std::size_t colon = line->find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view name = text::trimmedView(line->substr(0, colon), text::TrimSet::spaces);
        if (name.empty()) return std::nullopt;
        headers.push_back({name, text::trimmedView(line->substr(colon + 1), text::TrimSet::spaces)});
    }
    return headers;
}

// What the header lines say about where the request ends: whether any line
// names a transfer coding, and the last Content-Length value (the one the
// header map keeps).
struct Framing {
    bool transferEncoding = false;
    std::optional<std::string_view> contentLength;
};

Framing framingOf(const std::vector<HeaderLine>& headers) {
    Framing framing;
    for (const HeaderLine& header : headers) {
        const std::string name = text::lowercased(header.name);
        if (name == "transfer-encoding") framing.transferEncoding = true;
        if (name == "content-length") framing.contentLength = header.value;
    }
    return framing;
}

std::map<std::string, std::string> headerMap(const std::vector<HeaderLine>& headers) {
    std::map<std::string, std::string> map;
    for (const HeaderLine& header : headers) {
        map.insert_or_assign(text::lowercased(header.name), std::string(header.value));
    }
    return map;
}

// A decimal integer of 64 bits: one optional "+" or "-", then ASCII digits
// and nothing else. Negative values are refused; "-0" is 0.
std::optional<std::int64_t> contentLength(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Unsigned from_chars takes digits only: no sign, no space, no "0x".
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative && magnitude != 0) return std::nullopt;
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

LocalHttpParse parse(std::string_view buffer, std::int64_t maxBody) {
    const std::size_t headEnd = buffer.find(kHeaderTerminator);
    if (headEnd == std::string_view::npos) {
        return buffer.size() > kMaxUnterminatedHeaderBytes ? LocalHttpParse::tooLarge() : LocalHttpParse::needMore();
    }
    const std::string_view head = buffer.substr(0, headEnd);
    if (!text::isValidUtf8(head)) return LocalHttpParse::invalid();

    CrLfLines lines(head);
    const auto requestLine = methodAndTarget(*lines.next());
    if (!requestLine) return LocalHttpParse::invalid();

    const auto headers = headerLines(lines);
    if (!headers) return LocalHttpParse::invalid();
    const Framing framing = framingOf(*headers);
    if (framing.transferEncoding) return LocalHttpParse::invalid();

    const auto length = contentLength(framing.contentLength.value_or("0"));
    if (!length) return LocalHttpParse::invalid();
    if (*length > maxBody) return LocalHttpParse::tooLarge();

    const std::size_t bodyStart = headEnd + kHeaderTerminator.size();
    const auto bodyLength = static_cast<std::uint64_t>(*length);
    if (buffer.size() - bodyStart < bodyLength) return LocalHttpParse::needMore();

    LocalHttpRequest request;
    request.method = text::uppercased(requestLine->first);
    request.path = pathOf(requestLine->second);
    request.headers = headerMap(*headers);
    request.body = std::string(buffer.substr(bodyStart, static_cast<std::size_t>(bodyLength)));
    return LocalHttpParse::ready(std::move(request));
}

}  // namespace vevu::LocalHttpParser
