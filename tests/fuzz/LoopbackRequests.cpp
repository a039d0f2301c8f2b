// The bytes a local client sends the loopback server, arriving in chunks of
// any size. After every chunk the connection's receiver answers exactly what
// a read of the whole buffer received so far answers, and keeps every byte.
//
// Input: the first byte picks the body bound; the rest is a list of chunks,
// each a length (two bytes) and that many bytes.
#include <array>
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "inlets/LocalHttpParser.hpp"

using namespace vevu;

namespace {

// Bounds around the edges a sender can hit: none at all, a byte, a small
// body, the app's own.
constexpr std::array<std::int64_t, 4> kBodyBounds{0, 1, 100, LocalHttpParser::kMaxBodyBytes};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    fuzz::ByteReader input(data, size);
    const std::int64_t maxBody = kBodyBounds[input.byte() % kBodyBounds.size()];
    LocalHttpParser::Receiver receiver(maxBody);
    std::string sent;
    while (!input.empty()) {
        const std::string chunk = input.text(LocalHttpParser::kMaxUnterminatedHeaderBytes + 64);
        sent += chunk;
        const LocalHttpParse answer = receiver.append(chunk);
        fuzz::require(receiver.bytes() == sent, "the receiver keeps every byte in order");
        fuzz::require(answer == LocalHttpParser::parse(sent, maxBody),
                      "after every chunk the receiver answers as a read of the whole buffer");
    }
    return 0;
}
