#include "FakeOptions.hpp"

#include <charconv>

namespace vevu::fake {

namespace {

constexpr const char* kUsage =
    "usage: vevu-fake-services [--port N] [--ingest-port N] [--state FOLDER]\n"
    "                          [--exit-with-parent]\n"
    "  --port N           listen on 127.0.0.1 port N (0, the default, picks a free\n"
    "                     port); the port is the first line of output\n"
    "  --ingest-port N    serve on port N too (0 picks a free one), where the app\n"
    "                     looks for the ingest service; its port is the second line\n"
    "  --state FOLDER     keep the state in FOLDER (made 0700, files 0600) and\n"
    "                     carry on from it after a restart; default: in memory\n"
    "  --exit-with-parent stop when the starting process ends\n";

std::optional<int> portNumber(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) return std::nullopt;
    return port;
}

}  // namespace

std::variant<FakeOptions, FakeUsage> readOptions(const std::vector<std::string>& arguments) {
    FakeOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help") return FakeUsage{kUsage, false};
        if (argument == "--exit-with-parent") {
            options.exitWithParent = true;
        } else if ((argument == "--port" || argument == "--ingest-port") && hasValue) {
            const auto port = portNumber(arguments[++i]);
            if (!port) return FakeUsage{std::string("a port is 0 to 65535\n") + kUsage};
            (argument == "--port" ? options.port : options.ingestPort.emplace()) = *port;
        } else if (argument == "--state" && hasValue && !arguments[i + 1].empty()) {
            options.stateFolder = std::filesystem::path(arguments[++i]);
        } else {
            return FakeUsage{"unknown or incomplete argument: " + argument + "\n" + kUsage};
        }
    }
    return options;
}

}  // namespace vevu::fake
