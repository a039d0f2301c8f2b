// Shapes for what another process hands the running app: a later launch's
// request body and arguments, and the security key's authenticator data.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Scaling.hpp"
#include "Vevu/app/launch/LaunchArguments.hpp"
#include "Vevu/app/launch/LaunchRequest.hpp"
#include "Vevu/services/passkey/CborByteString.hpp"

namespace vevu::scaling {
namespace {

// Decoding goes through refusedOrRead because a refusal is an expected outcome here, as for the
// nested arrays, whose tail closes just one of them.
void readRequest(const std::string& input) {
    refusedOrRead([&] { keep(decodeLaunchRequestBody(input)); });
}

// The input's lines as arguments, read against one web host.
void readArguments(const std::string& input) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // The search resumes just past the last line end, so splitting passes over the input once and
    // adds no quadratic cost of its own.
    for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n', start)) {
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    // The rest is added even when empty: "a\nb\n" gives "a", "b" and "", and an empty input gives
    // one empty argument.
    arguments.push_back(input.substr(start));
    // The host is lower case here while the "many links" shape writes VEVU.example, so matching
    // meets both spellings.
    keep(readLaunchArguments(arguments, "vevu.example"));
}

void readAuthenticatorData(const std::string& input) {
    // A view, not a copy; it is valid only while the input lives.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    keep(passkey::cborByteStringContent(bytes));
}

// A byte string whose 8-byte length counts the rest of the input.
std::string wrappedBytes(std::size_t bytes) {
    // In CBOR 0x5b is major type 2, a byte string, with its length in the next 8 bytes.
    std::string text(1, '\x5b');
    // Most significant byte first, as CBOR requires: 1000 becomes six zero bytes, then 03 e8.
    for (int shift = 56; shift >= 0; shift -= 8) text.push_back(static_cast<char>((bytes >> shift) & 0xff));
    return text + std::string(bytes, 'a');
}

}  // namespace

std::vector<Shape> launchShapes() {
    return {
        {"launch request", "many short arguments",
         [](std::size_t n) { return framed(R"({"arguments":[)", R"("vevu://capture",)", n, R"("x"]})"); }, readRequest},
        {"launch request", "one argument of escapes",
         [](std::size_t n) { return framed(R"({"arguments":[")", R"(\u00e9\n\")", n, R"("]})"); }, readRequest},
        {"launch request", "nested arrays, refused",
         [](std::size_t n) { return framed(R"({"arguments":)", "[", n, "]}"); }, readRequest},
        {"launch request", "repeated keys",
         [](std::size_t n) { return framed("{", R"("activationToken":"t",)", n, R"("arguments":[]})"); }, readRequest},
        {"launch arguments", "many links",
         [](std::size_t n) { return repeated("vevu://capture\nhttps://VEVU.example/note/1\n--capture\n", n); },
         readArguments},
        {"launch arguments", "one long link",
         [](std::size_t n) { return framed("https://vevu.example/", "%41a/", n, "?q=1#f"); }, readArguments},
        {"key data", "one byte string", wrappedBytes, readAuthenticatorData},
    };
}

}  // namespace vevu::scaling
