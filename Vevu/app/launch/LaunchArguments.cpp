#include "Vevu/app/launch/LaunchArguments.hpp"

#include "platform/text/Case.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

LaunchArguments readLaunchArguments(const std::vector<std::string>& arguments, std::string_view webHost) {
    LaunchArguments read;
    for (const std::string& argument : arguments) {
        if (argument == captureArgument) {
            read.capture = true;
            continue;
        }
        const auto address = url::address(argument);
        if (!address) continue;
        const bool webLink = address->scheme == "https" && text::equalsIgnoringCase(address->host, webHost);
        (webLink ? read.webLinks : read.links).push_back(argument);
    }
    return read;
}

}  // namespace vevu
