// The relative path of a pending file, as another process writes it into a
// pending capture, read inside a folder full of links: links that stay
// inside, links out of it (relative, absolute, through a folder, into /proc),
// a loop, a pipe. Whatever the path, nothing outside the folder comes back;
// bytes come back exactly when there is no problem; and the reader used on
// kernels without confined path lookup gives the same answer as the other.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "capture/PendingFolder.hpp"
#include "support/TempFolder.hpp"

using namespace vevu;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kInside = "inside";

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The folder "pending" and, next to it, a folder it must never reach.
class LinkedFolder {
public:
    LinkedFolder() {
        const fs::path folder = this->folder();
        fs::create_directories(folder / "cap" / "deep");
        fs::create_directories(root_ / "outside");
        writeFile(folder / "cap" / "voice.m4a", kInside);
        writeFile(folder / "cap" / "deep" / "a", kInside);
        writeFile(root_ / "outside" / "secret", "outside");
        fs::create_symlink("cap/voice.m4a", folder / "inner");
        fs::create_symlink("inner", folder / "chain");
        fs::create_symlink("../voice.m4a", folder / "cap" / "deep" / "up");
        fs::create_symlink("cap", folder / "dir");
        fs::create_symlink(".", folder / "self");
        fs::create_symlink("loop-b", folder / "loop-a");
        fs::create_symlink("loop-a", folder / "loop-b");
        fs::create_symlink("../outside/secret", folder / "escape");
        fs::create_symlink("../../../outside/secret", folder / "cap" / "deep" / "escape");
        fs::create_symlink(root_ / "outside" / "secret", folder / "absolute");
        fs::create_symlink("../outside", folder / "outside-dir");
        fs::create_symlink("/proc/self/cwd", folder / "proc");
        fs::create_symlink("/", folder / "root");
        ::mkfifo((folder / "pipe").c_str(), 0600);
    }

    [[nodiscard]] fs::path folder() const { return root_ / "pending"; }

private:
    fixtures::TempFolder root_{"vevu-fuzz-pending"};
};

const LinkedFolder& linkedFolder() {
    static const LinkedFolder folder;
    return folder;
}

void requireConfined(const pending::ReadResult& result) {
    fuzz::require(result.bytes.has_value() == (result.problem == pending::ReadProblem::none),
                  "bytes come back exactly when there is no problem");
    if (result.bytes) {
        const std::string bytes(result.bytes->begin(), result.bytes->end());
        fuzz::require(bytes == kInside, "only a file inside the folder is read");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = linkedFolder().folder();
    const std::string_view path = fuzz::asText(data, size);

    const pending::ReadResult confined = pending::read(folder, path);
    const pending::ReadResult resolved = pending::detail::readResolvingPaths(folder, path);
    requireConfined(confined);
    requireConfined(resolved);
    fuzz::require(confined.bytes == resolved.bytes, "both readers read the same bytes");
    if (!pending::isSafeRelativePath(path)) {
        fuzz::require(confined.problem == pending::ReadProblem::unsafePath, "an unsafe path is refused as such");
    }
    fuzz::require(pending::read(folder, path, 3).bytes == std::nullopt, "nothing over the limit is read");
    return 0;
}
