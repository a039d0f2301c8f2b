// Seeded mutations of good requests and of every refusal: whatever the bytes,
// the parser answers one of its four results, reads nothing outside the
// buffer (each input sits in a heap block of exactly its size, so the address
// sanitizer sees any read past it) and keeps the properties every caller
// relies on.
//
// The suite runs a bounded count; set VEVU_FUZZ_ITERATIONS for a longer run
// and VEVU_FUZZ_SEED to replay another seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "inlets/LocalHttpParser.hpp"

namespace vevu {
namespace {

using Kind = LocalHttpParse::Kind;

constexpr std::string_view kTerminator = "\r\n\r\n";
constexpr std::size_t kMaxInput = 96 * 1024;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    return std::strtoull(value, nullptr, 10);
}

std::string post(std::string_view extraHeaders, std::string_view body) {
    return "POST /capture HTTP/1.1\r\nHost: 127.0.0.1:47221\r\nAuthorization: Bearer tok\r\n" +
           std::string(extraHeaders) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body);
}

std::vector<std::string> corpus() {
    return {
        post("", R"({"id":"a1","text":"call mom tomorrow"})"),
        post("Content-Type: application/json\r\n", R"({"id":"\u00e9","text":"caf\u00e9 #x"})"),
        "get /catalog/?q=1 HTTP/1.1\r\nauthorization: bearer  t\r\n\r\n",
        "GET / HTTP/1.1\r\n\r\n",
        "GET\r\n\r\n",
        "\r\nGET / HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nno colon\r\n\r\n",
        "GET / HTTP/1.1\r\n: empty\r\n\r\n",
        "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        "POST /capture HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
        "POST /capture HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
        "POST /capture HTTP/1.1\r\nContent-Length: 65537\r\n\r\n",
        "POST /capture HTTP/1.1\r\nContent-Length: 5\r\n\r\nab",
        "GET /\xff HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\nHost: x\n\n",
        std::string(16385, 'a'),
    };
}

const std::vector<std::string> kFragments = {
    "\r\n",
    "\r\n\r\n",
    "\r",
    "\n",
    ":",
    " ",
    "\t",
    "?",
    "/",
    "+",
    "-",
    "0",
    "65536",
    "65537",
    "9223372036854775807",
    "9223372036854775808",
    "Content-Length: ",
    "content-length:",
    "Transfer-Encoding: x",
    "Authorization: Bearer ",
    "\xff",
    "\xc3",
    "\xe2\x80\xa8",
    "\xc2\xa0",
    std::string(1, '\0'),
    "\u017f",
    "\u00df",
};

class Mutator {
public:
    Mutator(std::uint64_t seed, std::vector<std::string> corpus) : random_(seed), corpus_(std::move(corpus)) {}

    std::string next() {
        std::string bytes = pick(corpus_);
        const std::size_t steps = 1 + below(4);
        for (std::size_t i = 0; i < steps; ++i) mutate(bytes);
        if (bytes.size() > kMaxInput) bytes.resize(kMaxInput);
        return bytes;
    }

    std::int64_t maxBody() {
        static constexpr std::int64_t kLimits[] = {0, 1, 16, LocalHttpParser::kMaxBodyBytes};
        return kLimits[below(4)];
    }

    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }

private:
    const std::string& pick(const std::vector<std::string>& from) { return from[below(from.size())]; }

    void mutate(std::string& bytes) {
        const std::size_t at = below(bytes.size() + 1);
        switch (below(6)) {
            case 0:  // flip one bit, or replace the byte
                if (!bytes.empty()) {
                    const std::size_t i = below(bytes.size());
                    bytes[i] = below(2) ? static_cast<char>(bytes[i] ^ (1 << below(8))) : static_cast<char>(below(256));
                }
                break;
            case 1: {  // splice: our head, another entry's tail
                const std::string& other = pick(corpus_);
                bytes = bytes.substr(0, at) + other.substr(below(other.size() + 1));
                break;
            }
            case 2:  // truncate
                bytes.resize(at);
                break;
            case 3: {  // repeat a slice
                const std::size_t length = std::min<std::size_t>(below(64) + 1, bytes.size() - at);
                const std::string slice = bytes.substr(at, length);
                for (std::size_t n = below(300) + 1; n > 0 && bytes.size() < kMaxInput; --n) bytes.insert(at, slice);
                break;
            }
            case 4:  // insert a fragment that parsing decides on
                bytes.insert(at, pick(kFragments));
                break;
            default:  // drop a range
                bytes.erase(at, below(16));
                break;
        }
    }

    std::mt19937_64 random_;
    std::vector<std::string> corpus_;
};

// Parses a copy held in a heap block of exactly the input's size.
LocalHttpParse parseExact(std::string_view bytes, std::int64_t maxBody) {
    const std::size_t size = bytes.size();
    const std::unique_ptr<char[]> block(new char[size == 0 ? 1 : size]);
    if (size > 0) std::memcpy(block.get(), bytes.data(), size);
    return LocalHttpParser::parse(std::string_view(block.get(), size), maxBody);
}

void checkProperties(std::string_view bytes, std::int64_t maxBody, const LocalHttpParse& result, Mutator& random) {
    ASSERT_TRUE(result.kind == Kind::ready || result.kind == Kind::needMore || result.kind == Kind::tooLarge ||
                result.kind == Kind::invalid);
    ASSERT_EQ(result.request.has_value(), result.kind == Kind::ready);
    ASSERT_EQ(parseExact(bytes, maxBody), result) << "the same bytes give the same answer";

    const std::size_t headEnd = bytes.find(kTerminator);
    if (headEnd == std::string_view::npos) {
        // Without the blank line only the bound decides.
        ASSERT_EQ(result.kind,
                  bytes.size() > LocalHttpParser::kMaxUnterminatedHeaderBytes ? Kind::tooLarge : Kind::needMore);
        return;
    }
    if (result.kind != Kind::ready) return;

    const LocalHttpRequest& request = *result.request;
    const std::size_t bodyStart = headEnd + kTerminator.size();
    ASSERT_LE(request.body.size(), static_cast<std::uint64_t>(maxBody));
    ASSERT_EQ(request.body, bytes.substr(bodyStart, request.body.size()));
    const auto length = request.headers.find("content-length");
    const long long declared = length == request.headers.end() ? 0 : std::strtoll(length->second.c_str(), nullptr, 10);
    ASSERT_EQ(request.body.size(), static_cast<std::size_t>(declared));
    ASSERT_FALSE(request.headers.contains("transfer-encoding"));
    for (const auto& [name, value] : request.headers) {
        ASSERT_FALSE(name.empty());
        for (const char c : name) ASSERT_FALSE(c >= 'A' && c <= 'Z');
    }

    // The request ends where its body does: later bytes change nothing, and
    // a cut inside the body only waits for more.
    const std::string_view whole = bytes.substr(0, bodyStart + request.body.size());
    ASSERT_EQ(parseExact(whole, maxBody), result);
    if (!request.body.empty()) {
        const std::size_t cut = bodyStart + random.below(request.body.size());
        ASSERT_EQ(parseExact(bytes.substr(0, cut), maxBody).kind, Kind::needMore);
    }
}

TEST(LocalHttpParserFuzz, StaysTotalOverMutatedRequests) {
    const std::uint64_t seed = fromEnvironment("VEVU_FUZZ_SEED", 20240917);
    const std::uint64_t iterations = fromEnvironment("VEVU_FUZZ_ITERATIONS", 10000);
    Mutator mutator(seed, corpus());
    std::size_t answered[4] = {};
    for (std::uint64_t i = 0; i < iterations; ++i) {
        const std::string bytes = mutator.next();
        const std::int64_t maxBody = mutator.maxBody();
        const LocalHttpParse result = parseExact(bytes, maxBody);
        answered[static_cast<std::size_t>(result.kind)] += 1;
        checkProperties(bytes, maxBody, result, mutator);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "seed " << seed << ", iteration " << i << ", " << bytes.size() << " bytes";
            return;
        }
    }
    // The mutations reach every answer, so none of the checks above is idle.
    for (const std::size_t count : answered) EXPECT_GT(count, 0u);
}

// The receiver skips work that earlier answers settled; after every chunk,
// however the bytes are cut, its answer is the parse of the whole buffer.
TEST(LocalHttpParserFuzz, ReceiverAnswersAsAWholeParseAfterEveryChunk) {
    const std::uint64_t seed = fromEnvironment("VEVU_FUZZ_SEED", 20240917);
    const std::uint64_t iterations = fromEnvironment("VEVU_FUZZ_ITERATIONS", 10000) / 10;
    Mutator mutator(seed, corpus());
    for (std::uint64_t i = 0; i < iterations; ++i) {
        const std::string bytes = mutator.next();
        const std::int64_t maxBody = mutator.maxBody();
        // Short inputs byte by byte or nearly; long ones in bigger pieces, so
        // that the whole parses this test compares with stay affordable.
        const std::size_t largestChunk = bytes.size() < 1024 ? 3 : 8192;
        LocalHttpParser::Receiver receiver(maxBody);
        std::size_t at = 0;
        do {
            const std::size_t chunk = std::min(bytes.size() - at, 1 + mutator.below(largestChunk));
            const LocalHttpParse answer = receiver.append(std::string_view(bytes).substr(at, chunk));
            at += chunk;
            ASSERT_EQ(receiver.bytes(), bytes.substr(0, at));
            ASSERT_EQ(answer, parseExact(receiver.bytes(), maxBody))
                << "seed " << seed << ", iteration " << i << ", after " << at << " of " << bytes.size() << " bytes";
        } while (at < bytes.size());
    }
}

}  // namespace
}  // namespace vevu
