// The fake service's command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vevu::fake {

struct FakeOptions {
    int port = 0;  // 0: any free port
    // A second port for the same service, where the app looks for the
    // ingest service; 0: any free port.
    std::optional<int> ingestPort;
    std::optional<std::filesystem::path> stateFolder;
    // Stop when the process that started this one ends (for test fixtures).
    bool exitWithParent = false;
};

// The options, or the text to print when they do not read (or for --help).
struct FakeUsage {
    std::string text;
    bool isError = true;
};

[[nodiscard]] std::variant<FakeOptions, FakeUsage> readOptions(const std::vector<std::string>& arguments);

}  // namespace vevu::fake
