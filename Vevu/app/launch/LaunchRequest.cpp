#include "Vevu/app/launch/LaunchRequest.hpp"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "model/JSONErrors.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {

namespace {

std::string lengthPrefix(std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    std::string prefix(launchRequestPrefixBytes, '\0');
    for (std::size_t i = 0; i < launchRequestPrefixBytes; ++i) {
        prefix[i] = static_cast<char>((value >> (8 * (launchRequestPrefixBytes - 1 - i))) & 0xFFU);
    }
    return prefix;
}

}  // namespace

std::string encodeLaunchRequest(const LaunchRequest& request) {
    const std::string body = toJSONText(JSONObjectBuilder()
                                            .add("arguments", request.arguments)
                                            .addIfPresent("activationToken", request.activationToken)
                                            .build());
    if (body.size() > maxLaunchRequestBytes) throw std::length_error("the launch arguments are too long");
    return lengthPrefix(body.size()) + body;
}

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

std::optional<std::string> activationTokenFromEnvironment() {
    for (const char* name : {waylandActivationTokenVariable, "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value);
    }
    return std::nullopt;
}

}  // namespace vevu
