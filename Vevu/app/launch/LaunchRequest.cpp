// The running app's reading of a later launch's request (the sending side,
// which a launcher runs without the JSON library, is OutgoingLaunchRequest.cpp).
#include "Vevu/app/launch/LaunchRequest.hpp"

#include "model/JSONErrors.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

std::optional<std::size_t> launchRequestBodyLength(std::string_view prefix) {
    if (prefix.size() != launchRequestPrefixBytes) return std::nullopt;
    std::size_t length = 0;
    for (const char byte : prefix) length = (length << 8) | static_cast<unsigned char>(byte);
    if (length > maxLaunchRequestBytes) return std::nullopt;
    return length;
}

std::optional<LaunchRequest> decodeLaunchRequestBody(std::string_view body) {
    try {
        const JSONValue json = JSONValue::parse(body);
        const JSONObjectReader in(json);
        return LaunchRequest{in.required<std::vector<std::string>>("arguments"),
                             in.optional<std::string>("activationToken")};
    } catch (const JSONParseError&) {
        return std::nullopt;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

}  // namespace vevu
