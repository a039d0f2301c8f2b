/*
 * Pins down which answer LocalHttpParser::parse gives for exact byte sequences, and holds
 * LocalHttpParser::Receiver to the same answers. Most tests are tables of inputs run through small
 * helpers that supply the default body limit, wrap header lines in a request or unpack a finished
 * one. The Receiver tests feed the same kind of bytes in pieces and take a parse of the whole
 * buffer as the reference. The tests share no state, since parse gets the complete buffer with
 * each call and each Receiver is built afresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "inlets/LocalHttpParser.hpp"

namespace vevu {
namespace {

using namespace std::string_literals;
using Kind = LocalHttpParse::Kind;

// The tables spell the limit out as numbers: a declared length of 65536 is accepted and 65537 is
// refused, so a change to the constant means changing those rows too.
constexpr std::int64_t kMaxBody = LocalHttpParser::kMaxBodyBytes;

LocalHttpParse parse(std::string_view bytes, std::int64_t maxBody = kMaxBody) {
    return LocalHttpParser::parse(bytes, maxBody);
}

// The request that a complete buffer reads as; fails the test otherwise.
LocalHttpRequest ready(std::string_view bytes, std::int64_t maxBody = kMaxBody) {
    const LocalHttpParse result = parse(bytes, maxBody);
    // The bytes go through PrintToString because they may hold CR, LF or bytes that are not text,
    // which it prints as escapes.
    EXPECT_EQ(result.kind, Kind::ready) << testing::PrintToString(std::string(bytes));
    // EXPECT_EQ does not stop the test, so a refused input still reaches this line. The empty
    // request stands in for the missing one, and the caller's own comparisons run on it instead of
    // reading an empty optional.
    return result.request.value_or(LocalHttpRequest{});
}

// The line may itself hold several header lines joined by CR LF, but must not end in one, since
// the line end and the blank line are added here. No Content-Length is added for the body: unless
// the line declares one, the body bytes just trail the request.
std::string withHeader(std::string_view line, std::string_view body = "") {
    return "POST /capture HTTP/1.1\r\n" + std::string(line) + "\r\n\r\n" + std::string(body);
}

struct KindCase {
    const char* what;
    std::string bytes;
    Kind kind;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
void expectKinds(const std::vector<KindCase>& cases, std::int64_t maxBody = kMaxBody) {
    for (const KindCase& c : cases) {
        const LocalHttpParse result = parse(c.bytes, maxBody);
        EXPECT_EQ(result.kind, c.kind) << c.what;
        // A request is present exactly when the answer is ready; a wait or a refusal must not
        // carry a partly filled one.
        EXPECT_EQ(result.request.has_value(), c.kind == Kind::ready) << c.what;
    }
}

// The bound is inclusive: 16384 bytes without a blank line still wait, 16385 are too large. Only
// CR LF CR LF counts as the blank line, so the request with bare LFs is merely unfinished and
// fails once it has grown to 16415 bytes. The last row is a single CR LF followed by 16384 CRs,
// which never forms a blank line either.
TEST(LocalHttpParser, WaitsForTheBlankLineWithinTheHeaderBound) {
    const std::string lfOnly = "GET /catalog HTTP/1.1\nHost: x\n\n";
    expectKinds({
        {"empty buffer", "", Kind::needMore},
        {"request line and one CR LF", "GET /catalog HTTP/1.1\r\n", Kind::needMore},
        {"lines ending in LF alone", lfOnly, Kind::needMore},
        {"CR LF LF", "GET / HTTP/1.1\r\n\n", Kind::needMore},
        {"exactly the bound", std::string(16384, 'a'), Kind::needMore},
        {"one past the bound", std::string(16385, 'a'), Kind::tooLarge},
        {"LF-only request grown past the bound", lfOnly + std::string(16384, 'x'), Kind::tooLarge},
        {"bound reached by CR LF pairs", std::string(16386, '\r').replace(1, 1, "\n"), Kind::tooLarge},
    });
}

TEST(LocalHttpParser, ParsesALongHeaderBlockThatArrivedWhole) {
    // 20000 bytes whose blank line starts after byte 17000: the header bound
    // holds only while the blank line is missing.
    std::string bytes = "GET /catalog HTTP/1.1\r\nX-Pad: " + std::string(17000, 'p') + "\r\n\r\n";
    // The head ends at byte 17034, so this appends 2966 filler bytes. No Content-Length covers
    // them, so they must not turn up as a body.
    bytes.resize(20000, 'z');
    const LocalHttpRequest request = ready(bytes);
    EXPECT_EQ(request.path, "/catalog");
    EXPECT_EQ(request.headers.at("x-pad").size(), 17000u);
    EXPECT_TRUE(request.body.empty()) << "bytes after a request without a body are not read";
}

// Each input contains its blank line, so the parser cannot answer needMore and has to judge the
// content. The rows built by withHeader have a good request line, which leaves the header line as
// the only cause of refusal. The UTF-8 rows show that both the request line and the header lines
// are checked, and that overlong forms and surrogates count as malformed.
TEST(LocalHttpParser, RefusesMalformedRequestLinesAndHeaders) {
    expectKinds({
        {"method alone", "GET\r\n\r\n", Kind::invalid},
        {"method and spaces", "GET   \r\n\r\n", Kind::invalid},
        {"a tab is no separator", "GET\t/catalog\r\n\r\n", Kind::invalid},
        {"empty line before the request line", "\r\nGET / HTTP/1.1\r\n\r\n", Kind::invalid},
        {"no request line at all", "\r\n\r\n", Kind::invalid},
        {"header line without a colon", withHeader("Host 127.0.0.1"), Kind::invalid},
        {"header line of spaces", withHeader("   "), Kind::invalid},
        {"header line starting with its colon", withHeader(": value"), Kind::invalid},
        {"name of spaces and tabs only", withHeader(" \t : value"), Kind::invalid},
        {"header block not UTF-8", withHeader("X-Name: caf\xe9"), Kind::invalid},
        {"overlong UTF-8 in the request line", "GET /\xc0\xaf HTTP/1.1\r\n\r\n", Kind::invalid},
        {"surrogate in UTF-8", withHeader("X-Name: \xed\xa0\x80"), Kind::invalid},
    });
}

// The name alone decides, whatever the value, even an empty one. The last row fixes the order of
// the checks: 999999 is over the limit and would give tooLarge by itself, but the transfer
// encoding is judged first and gives invalid.
TEST(LocalHttpParser, RefusesEveryTransferEncoding) {
    expectKinds({
        {"chunked", withHeader("Transfer-Encoding: chunked"), Kind::invalid},
        {"identity, upper case", withHeader("TRANSFER-ENCODING: identity"), Kind::invalid},
        {"empty value", withHeader("transfer-encoding:"), Kind::invalid},
        {"even beside a valid length and body", withHeader("Content-Length: 2\r\nTransfer-Encoding: x", "{}"),
         Kind::invalid},
        {"judged before a length over the limit", withHeader("Content-Length: 999999\r\nTransfer-Encoding: x"),
         Kind::invalid},
    });
}

// A length that cannot be read as a signed 64-bit number, or is negative, is invalid; a readable
// one above the limit is tooLarge. So 9223372036854775807 is tooLarge, while one more overflows
// and is invalid. Header lines are checked before the limit, hence invalid for 65537 followed by a
// line without a colon. With lengths 3 and then 5, the three bytes received would complete the
// first, so needMore proves that the second counts.
TEST(LocalHttpParser, ReadsContentLengthAsASigned64BitDecimal) {
    expectKinds({
        {"-1", withHeader("Content-Length: -1"), Kind::invalid},
        {"letters", withHeader("Content-Length: five"), Kind::invalid},
        {"empty", withHeader("Content-Length:"), Kind::invalid},
        {"inner space", withHeader("Content-Length: 1 0"), Kind::invalid},
        {"hexadecimal", withHeader("Content-Length: 0x5"), Kind::invalid},
        {"two signs", withHeader("Content-Length: +-5"), Kind::invalid},
        {"sign alone", withHeader("Content-Length: +"), Kind::invalid},
        {"fraction", withHeader("Content-Length: 5.0"), Kind::invalid},
        {"exponent", withHeader("Content-Length: 5e1"), Kind::invalid},
        {"non-ASCII digit", withHeader("Content-Length: \u0665"), Kind::invalid},
        {"2^63 overflows", withHeader("Content-Length: 9223372036854775808"), Kind::invalid},
        {"far past 64 bits", withHeader("Content-Length: 123456789012345678901234567890"), Kind::invalid},
        {"most negative", withHeader("Content-Length: -9223372036854775808"), Kind::invalid},
        {"largest 64-bit value is only too large", withHeader("Content-Length: 9223372036854775807"), Kind::tooLarge},
        {"one past the body limit, before any body byte", withHeader("Content-Length: 65537"), Kind::tooLarge},
        {"judged after the header lines", withHeader("Content-Length: 65537\r\nbroken"), Kind::invalid},
        {"the limit itself waits for its body", withHeader("Content-Length: 65536"), Kind::needMore},
        {"5 declared, 3 received", withHeader("Content-Length: 5", "abc"), Kind::needMore},
        {"last of two lengths wins", withHeader("Content-Length: 3\r\ncontent-length: 5", "abc"), Kind::needMore},
    });
}

TEST(LocalHttpParser, BodyIsExactlyTheDeclaredBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string body;
    };
    // The s suffix in the row of arbitrary bytes keeps the NUL: a plain literal would end at it,
    // leaving one byte instead of four. The row with a blank line inside its six-byte body shows
    // that the head ends at the first blank line, not at a later one.
    const Case cases[] = {
        {"no length, no body", withHeader("Host: a", "ignored"), ""},
        {"plus sign", withHeader("Content-Length: +5", "12345"), "12345"},
        {"minus zero", withHeader("Content-Length: -0", "xyz"), ""},
        {"leading zeros", withHeader("Content-Length: 0003", "abcdef"), "abc"},
        {"length trimmed of spaces and tabs", withHeader("Content-Length: \t 2\u00a0", "{}"), "{}"},
        {"bytes after the body ignored", withHeader("Content-Length: 5", "123456789"), "12345"},
        {"the terminator inside the body", withHeader("Content-Length: 6", "a\r\n\r\nb"), "a\r\n\r\nb"},
        {"any bytes", withHeader("Content-Length: 4", "\xff\x00\xfe\x01"s), "\xff\x00\xfe\x01"s},
        {"body at the limit", withHeader("Content-Length: 65536", std::string(65536, 'b')), std::string(65536, 'b')},
    };
    for (const Case& c : cases) EXPECT_EQ(ready(c.bytes).body, c.body) << c.what;

    // The limit comes from the argument, not the constant: one declared byte is too many for a
    // limit of 0. It is inclusive, as the ten bytes under a limit of 10 show on the next line.
    EXPECT_EQ(parse(withHeader("Content-Length: 1", "x"), 0).kind, Kind::tooLarge);
    EXPECT_EQ(ready(withHeader("Content-Length: 10", std::string(10, 'x')), 10).body.size(), 10u);
}

// The query goes first and the slash second, so "/catalog/?x=1" becomes "/catalog/" and then
// "/catalog". Only one trailing slash is dropped, which turns "/catalog//" into "/catalog/", and a
// lone "/" stays. Upper-casing may lengthen the method, as the sharp s that becomes SS shows, so
// it cannot be done byte for byte in place.
TEST(LocalHttpParser, MethodIsUpperCasedAndPathLosesQueryAndOneSlash) {
    struct Case {
        std::string requestLine;
        const char* method;
        const char* path;
    };
    const Case cases[] = {
        {"get /catalog?x=1 HTTP/1.1", "GET", "/catalog"},
        {"GET /catalog/ HTTP/1.1", "GET", "/catalog"},
        {"GET / HTTP/1.1", "GET", "/"},
        {"GET // HTTP/1.1", "GET", "/"},
        {"GET /catalog// HTTP/1.1", "GET", "/catalog/"},
        {"GET /catalog/?x=1 HTTP/1.1", "GET", "/catalog"},
        {"GET /a?b?c HTTP/1.1", "GET", "/a"},
        {"GET /c? HTTP/1.1", "GET", "/c"},
        {"GET ?x HTTP/1.1", "GET", "x"},  // the first non-empty piece
        {"GET ??x?y HTTP/1.1", "GET", "x"},
        {"GET ??? HTTP/1.1", "GET", "???"},  // only "?": kept as it is
        {"GET a/ HTTP/1.1", "GET", "a"},
        {"pOsT  /capture   HTTP/1.1", "POST", "/capture"},  // runs of spaces
        {"  GET /catalog", "GET", "/catalog"},              // no version: not checked
        {"GET /catalog HTTP/1.1 extra", "GET", "/catalog"},
        {"po\u017ft /capture HTTP/1.1", "POST", "/capture"},  // full Unicode upper-casing: long s is S
        {"stra\u00dfe / HTTP/1.1", "STRASSE", "/"},
        {"GET /caf\u00e9/ HTTP/1.1", "GET", "/caf\u00e9"},
    };
    for (const Case& c : cases) {
        const LocalHttpRequest request = ready(c.requestLine + "\r\n\r\n");
        EXPECT_EQ(request.method, c.method) << c.requestLine;
        EXPECT_EQ(request.path, c.path) << c.requestLine;
    }
}

// Each row compares the whole map, so a surplus or missing name fails as well as a wrong value.
TEST(LocalHttpParser, HeaderNamesAreTrimmedAndLowerCasedAndTheLastLineWins) {
    using Headers = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        std::string lines;
        Headers headers;
    };
    // Lines are split at CR LF pairs only, which is why a stray CR or LF ends up inside a value.
    // In "X-Cr: a" plus CR, the first CR is followed by another CR, so it belongs to the value and
    // the blank line starts one byte later. Trimming takes Unicode spaces from both ends but
    // leaves the inner ones.
    const Case cases[] = {
        {"authorization", "Authorization: Bearer t", {{"authorization", "Bearer t"}}},
        {"value keeps further colons", "Host: 127.0.0.1:47221", {{"host", "127.0.0.1:47221"}}},
        {"empty value", "X-Empty:", {{"x-empty", ""}}},
        {"spaces, tabs and NBSP trimmed", " \tX-Pad\u00a0\t:  \t v a l \u2003", {{"x-pad", "v a l"}}},
        {"line ends are not trimmed from values", "X-Cr: a\r", {{"x-cr", "a\r"}}},
        {"the later of two spellings wins", "X-Dup: 1\r\nx-DUP: 2", {{"x-dup", "2"}}},
        {"values are never joined", "A: 1\r\nB: 2\r\nA: 3", {{"a", "3"}, {"b", "2"}}},
        {"non-ASCII names lower-cased", "X-\u00c4rger: 1", {{"x-\u00e4rger", "1"}}},
        {"a bare LF stays inside the line", "X-A: 1\nX-B: 2", {{"x-a", "1\nX-B: 2"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ready("GET / HTTP/1.1\r\n" + c.lines + "\r\n\r\n").headers, c.headers) << c.what;
    }

    const LocalHttpRequest bare = ready("GET /catalog HTTP/1.1\r\n\r\n");
    EXPECT_EQ(bare, (LocalHttpRequest{"GET", "/catalog", {}, ""}));
}

TEST(LocalHttpParser, ReadsATypicalCapturePost) {
    const std::string body = R"({"id":"c-1","text":"buy milk #home"})";
    const std::string bytes =
        "POST /capture HTTP/1.1\r\nHost: 127.0.0.1:47221\r\nAuthorization: Bearer abc\r\n"
        "Content-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    // Content-Length stays among the headers after it has been used, so it belongs in the expected
    // map.
    const LocalHttpRequest expected{"POST",
                                    "/capture",
                                    {{"host", "127.0.0.1:47221"},
                                     {"authorization", "Bearer abc"},
                                     {"content-type", "application/json"},
                                     {"content-length", std::to_string(body.size())}},
                                    body};
    EXPECT_EQ(parse(bytes), LocalHttpParse::ready(expected));

    // Every shorter prefix waits for more, and later bytes change nothing.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Prefixes that stop in the head lack the blank line, later ones lack body bytes; both
        // must wait, never be refused.
        ASSERT_EQ(parse(std::string_view(bytes).substr(0, size)).kind, Kind::needMore) << size;
    }
    EXPECT_EQ(parse(bytes + "GET /catalog HTTP/1.1\r\n\r\n"), LocalHttpParse::ready(expected));
}

TEST(LocalHttpReceiver, ALargestRequestFedByteByByteIsAnsweredOnItsLastByte) {
    // A header block just short of the bound and the largest body.
    std::string head = "POST /capture HTTP/1.1\r\nContent-Length: 65536\r\n";
    // Each padding line has 49 bytes and the loop stops at 16320 or more, so the head ends at
    // 16368 bytes at most. Together with the final CR LF it stays below 16384, and the bound
    // cannot trip before the blank line arrives.
    while (head.size() < LocalHttpParser::kMaxUnterminatedHeaderBytes - 64)
        head += "X-Pad: " + std::string(40, 'p') + "\r\n";
    const std::string bytes = head + "\r\n" + std::string(65536, 'b');
    LocalHttpParser::Receiver receiver;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // ASSERT ends the test at the first wrong answer; the loop runs over 80000 times and would
        // otherwise flood the log.
        ASSERT_EQ(receiver.append(std::string_view(bytes).substr(i, 1)).kind, Kind::needMore) << i;
    }
    EXPECT_EQ(receiver.append(std::string_view(bytes).substr(bytes.size() - 1)), parse(bytes));
    EXPECT_EQ(receiver.bytes(), bytes);
}

// Guards what a receiver may remember between chunks. In the first row the blank line spans three
// chunks, so searching only the newest one would miss it. The two tooLarge rows differ: a declared
// length over the limit is final, but an unterminated block turns invalid once its blank line
// arrives, so that answer must not be frozen.
TEST(LocalHttpReceiver, SettledAnswersStayThoseOfTheWholeBuffer) {
    // The two vectors run in parallel, one answer per chunk, and must have the same length because
    // the loop indexes both with i.
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<Kind> answers;
    };
    const std::vector<Case> cases = {
        {"a blank line split across chunks",
         {"GET / HTTP/1.1\r", "\n\r", "\n"},
         {Kind::needMore, Kind::needMore, Kind::ready}},
        {"bytes after a ready request", {"GET / HTTP/1.1\r\n\r\n", "junk"}, {Kind::ready, Kind::ready}},
        {"a declared body over the bound",
         {"POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", "x"},
         {Kind::tooLarge, Kind::tooLarge}},
        {"a body that ends in a later chunk",
         {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\na", "b", "cd"},
         {Kind::needMore, Kind::needMore, Kind::ready}},
        {"an unterminated block over the bound, then a blank line",
         {std::string(16385, 'a'), "\r\n\r\n"},
         {Kind::tooLarge, Kind::invalid}},
    };
    for (const Case& c : cases) {
        LocalHttpParser::Receiver receiver;
        std::string whole;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            whole += c.chunks[i];
            const LocalHttpParse answer = receiver.append(c.chunks[i]);
            EXPECT_EQ(answer.kind, c.answers[i]) << c.what << ", chunk " << i;
            // Compares the request as well as the kind, so a ready answer must keep the same
            // method, path, headers and body when more bytes follow.
            EXPECT_EQ(answer, parse(whole)) << c.what << ", chunk " << i;
        }
    }
}

}  // namespace
}  // namespace vevu
