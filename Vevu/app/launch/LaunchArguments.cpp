/*
 * Tries each argument as the capture flag, then as an intent, then as a link, and skips what fits
 * none.
 */
#include "Vevu/app/launch/LaunchArguments.hpp"

#include "platform/text/Case.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

namespace {

std::optional<LaunchIntent> intentNamed(std::string_view value) {
    if (value == "quick") return LaunchIntent::quick;
    if (value == "voice") return LaunchIntent::voice;
    return std::nullopt;
}

}  // namespace

LaunchArguments readLaunchArguments(const std::vector<std::string>& arguments, std::string_view webHost) {
    LaunchArguments read;
    for (const std::string& argument : arguments) {
        if (argument == captureArgument) {
            read.capture = true;
            continue;
        }
        // Known or not, an argument with this prefix ends here: "--intent=voice" followed by
        // "--intent=other" leaves voice in place.
        if (argument.starts_with(intentArgumentPrefix)) {
            if (auto intent = intentNamed(std::string_view(argument).substr(intentArgumentPrefix.size()))) {
                read.intent = intent;
            }
            continue;
        }
        const auto address = url::address(argument);
        if (!address) continue;
        // An http link to the web host counts as an ordinary link, since the scheme must be https.
        const bool webLink = address->scheme == "https" && text::equalsIgnoringCase(address->host, webHost);
        (webLink ? read.webLinks : read.links).push_back(argument);
    }
    return read;
}

}  // namespace vevu
