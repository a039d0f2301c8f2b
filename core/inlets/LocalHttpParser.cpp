#include "inlets/LocalHttpParser.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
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

// Everything a complete header block says: the request line, the header
// lines, and where the body lies in the buffer.
struct Head {
    std::pair<std::string_view, std::string_view> requestLine;
    std::vector<HeaderLine> headers;
    std::size_t bodyStart = 0;
    std::uint64_t bodyLength = 0;

    std::uint64_t bodyEnd() const { return bodyStart + bodyLength; }
};

// The answer while no blank line has arrived.
LocalHttpParse unterminated(std::size_t bufferSize) {
    return bufferSize > kMaxUnterminatedHeaderBytes ? LocalHttpParse::tooLarge() : LocalHttpParse::needMore();
}

// Reads the header block that ends at `headEnd`, where the first blank line
// starts: the head, or the answer when the header block alone decides it
// (invalid or tooLarge).
std::variant<Head, LocalHttpParse> readHead(std::string_view buffer, std::size_t headEnd, std::int64_t maxBody) {
    const std::string_view block = buffer.substr(0, headEnd);
    if (!text::isValidUtf8(block)) return LocalHttpParse::invalid();

    CrLfLines lines(block);
    const auto requestLine = methodAndTarget(*lines.next());
    if (!requestLine) return LocalHttpParse::invalid();

    auto headers = headerLines(lines);
    if (!headers) return LocalHttpParse::invalid();
    const Framing framing = framingOf(*headers);
    if (framing.transferEncoding) return LocalHttpParse::invalid();

    const auto length = contentLength(framing.contentLength.value_or("0"));
    if (!length) return LocalHttpParse::invalid();
    if (*length > maxBody) return LocalHttpParse::tooLarge();

    return Head{*requestLine, std::move(*headers), headEnd + kHeaderTerminator.size(),
                static_cast<std::uint64_t>(*length)};
}

// The request of a head whose body is whole in the buffer.
LocalHttpParse ready(std::string_view buffer, const Head& head) {
    LocalHttpRequest request;
    request.method = text::uppercased(head.requestLine.first);
    request.path = pathOf(head.requestLine.second);
    request.headers = headerMap(head.headers);
    request.body = std::string(buffer.substr(head.bodyStart, static_cast<std::size_t>(head.bodyLength)));
    return LocalHttpParse::ready(std::move(request));
}

}  // namespace

LocalHttpParse parse(std::string_view buffer, std::int64_t maxBody) {
    const std::size_t headEnd = buffer.find(kHeaderTerminator);
    if (headEnd == std::string_view::npos) return unterminated(buffer.size());
    auto head = readHead(buffer, headEnd, maxBody);
    if (auto* answer = std::get_if<LocalHttpParse>(&head)) return std::move(*answer);
    const Head& complete = std::get<Head>(head);
    if (buffer.size() < complete.bodyEnd()) return LocalHttpParse::needMore();
    return ready(buffer, complete);
}

Receiver::Receiver(std::int64_t maxBody) : maxBody_(maxBody) {}

LocalHttpParse Receiver::append(std::string_view chunk) {
    buffer_.append(chunk);
    if (settled_) return parse(buffer_, maxBody_);
    if (bodyEnd_) {
        if (buffer_.size() < *bodyEnd_) return LocalHttpParse::needMore();
        return settle(parse(buffer_, maxBody_));
    }

    // No blank line was in the buffer before this chunk, so the first one
    // can only start in the chunk or in the three bytes before it.
    const std::size_t headEnd = std::string_view(buffer_).find(kHeaderTerminator, searchFrom_);
    if (headEnd == std::string_view::npos) {
        searchFrom_ = buffer_.size() - std::min<std::size_t>(buffer_.size(), kHeaderTerminator.size() - 1);
        return unterminated(buffer_.size());
    }
    auto head = readHead(buffer_, headEnd, maxBody_);
    if (auto* answer = std::get_if<LocalHttpParse>(&head)) return settle(std::move(*answer));
    const Head& complete = std::get<Head>(head);
    if (buffer_.size() < complete.bodyEnd()) {
        // The header block cannot change any more: until the body is whole,
        // every parse would answer needMore.
        bodyEnd_ = complete.bodyEnd();
        return LocalHttpParse::needMore();
    }
    return settle(ready(buffer_, complete));
}

LocalHttpParse Receiver::settle(LocalHttpParse answer) {
    settled_ = answer.kind != LocalHttpParse::Kind::needMore;
    return answer;
}

}  // namespace vevu::LocalHttpParser
