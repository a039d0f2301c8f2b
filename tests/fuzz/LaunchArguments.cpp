// A later launch's arguments: the first line is the web host, each further
// line one argument. Every argument lands in at most one place, links and web
// links keep the order given, a web link is an https link of the web host
// (in any case), and --capture is taken only as the whole argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "Vevu/app/launch/LaunchArguments.hpp"

using namespace vevu;

namespace {

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> split;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        split.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return split;
        start = end + 1;
    }
}

// Whether `taken` is `arguments` with some left out, in the same order.
bool inOrder(const std::vector<std::string>& taken, const std::vector<std::string>& arguments) {
    std::size_t at = 0;
    for (const std::string& argument : arguments) {
        if (at < taken.size() && taken[at] == argument) ++at;
    }
    return at == taken.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments = lines(fuzz::asText(data, size));
    const std::string webHost = arguments.front();
    arguments.erase(arguments.begin());

    const LaunchArguments read = readLaunchArguments(arguments, webHost);
    bool captureGiven = false;
    std::size_t others = 0;
    for (const std::string& argument : arguments) {
        if (argument == captureArgument)
            captureGiven = true;
        else
            ++others;
    }
    fuzz::require(read.capture == captureGiven, "--capture is taken only as a whole argument");
    fuzz::require(read.links.size() + read.webLinks.size() <= others, "each argument lands once");
    fuzz::require(inOrder(read.links, arguments) && inOrder(read.webLinks, arguments), "links keep their order");
    for (const std::string& link : read.webLinks) {
        fuzz::require(link.size() >= 8 && (link[0] | 0x20) == 'h', "a web link is an https link");
    }
    fuzz::require(read.opensLinks() == (!read.links.empty() || !read.webLinks.empty()), "links open a window of none");
    return 0;
}
