// The byte level of the loopback interface: the bytes received on one
// connection become one request, or a reason to wait or to refuse.
//
// The parser keeps nothing between calls. The server appends every chunk it
// reads to the connection's buffer and parses the whole buffer again; the two
// bounds below cap what one call costs. Only the first request of a
// connection is read: bytes after its body are never looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inlets/LocalHttpRequest.hpp"

namespace vevu::LocalHttpParser {

// A buffer longer than this without the blank line that ends the header block
// is refused. The bound holds only while the blank line is missing: a longer
// header block that arrives whole in one read is still parsed.
inline constexpr std::size_t kMaxUnterminatedHeaderBytes = 16384;

// The body bound the app's server passes.
inline constexpr std::int64_t kMaxBodyBytes = 65536;

// Reads the whole receive buffer. Total over any bytes: it never throws on
// input, never reads outside the buffer and always gives one of the four
// answers:
//  - tooLarge: no blank line within kMaxUnterminatedHeaderBytes, or a
//    declared body over maxBody (decided before any body byte arrives);
//  - invalid: a header block that is not UTF-8, a request line of fewer than
//    two tokens, a header line without a name and a colon, any
//    Transfer-Encoding, or a Content-Length that is not a decimal integer of
//    64 bits at least 0 ("+5" and "-0" are fine);
//  - needMore: the header block or the body is still short;
//  - ready: the request.
// Lines end with CR LF only; a bare LF never ends one.
[[nodiscard]] LocalHttpParse parse(std::string_view buffer, std::int64_t maxBody);

// One connection's receive buffer. After every chunk it answers exactly what
// parse() answers for the whole buffer, without reading again what earlier
// answers settled: while the blank line is missing only the new bytes are
// searched for it, and once the header block is complete and the body short,
// nothing is parsed until the body is whole. So a sender that trickles the
// largest request one byte at a time costs linear time, not quadratic.
class Receiver {
public:
    explicit Receiver(std::int64_t maxBody = kMaxBodyBytes);

    // Appends the chunk and answers as parse(bytes(), maxBody) does.
    [[nodiscard]] LocalHttpParse append(std::string_view chunk);

    // Every byte received so far.
    [[nodiscard]] const std::string& bytes() const noexcept { return buffer_; }

private:
    [[nodiscard]] LocalHttpParse settle(LocalHttpParse answer);

    std::string buffer_;
    std::int64_t maxBody_;
    // No blank line starts before this offset.
    std::size_t searchFrom_ = 0;
    // Set once the header block is complete and the body was short.
    std::optional<std::uint64_t> bodyEnd_;
    // Set once an answer other than needMore was given; later calls parse
    // the whole buffer.
    bool settled_ = false;
};

}  // namespace vevu::LocalHttpParser
