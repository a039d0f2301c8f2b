// A later launch's request as another process frames it: a 4-byte length and
// a JSON body. The length is read as big-endian and refused past the limit;
// a body read as a request encodes to a frame whose prefix counts its body,
// and that body reads back as the same request.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "Vevu/app/launch/LaunchRequest.hpp"

using namespace vevu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string copy(fuzz::asText(data, size));

    if (copy.size() >= launchRequestPrefixBytes) {
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < launchRequestPrefixBytes; ++i)
            length = (length << 8) | static_cast<std::uint8_t>(copy[i]);
        const auto read = launchRequestBodyLength(std::string_view(copy).substr(0, launchRequestPrefixBytes));
        fuzz::require(read.has_value() == (length <= maxLaunchRequestBytes), "a length is refused only past the limit");
        if (read) fuzz::require(*read == length, "the prefix is read big-endian");
    }

    const auto request = decodeLaunchRequestBody(copy);
    if (!request) return 0;
    std::string frame;
    try {
        frame = encodeLaunchRequest(*request);
    } catch (const std::length_error&) {
        // Escaping may make the body longer than the input; only a long
        // input may grow past the limit.
        fuzz::require(copy.size() * 6 > maxLaunchRequestBytes, "a short request encodes");
        return 0;
    }
    fuzz::require(frame.size() >= launchRequestPrefixBytes, "the frame holds its prefix");
    const std::string_view body = std::string_view(frame).substr(launchRequestPrefixBytes);
    const auto length = launchRequestBodyLength(std::string_view(frame).substr(0, launchRequestPrefixBytes));
    fuzz::require(length && *length == body.size(), "the prefix counts the body");
    const auto again = decodeLaunchRequestBody(body);
    fuzz::require(again && *again == *request, "the encoded request reads back the same");
    return 0;
}
