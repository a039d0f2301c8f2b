// os-release and machine-info as the system keeps them, read from a copy of
// the input placed in a folder that stands for "/". The values read carry no
// control characters (the user agent and the device name are sent in header
// lines and bodies), a missing distribution name reads as the default, and
// reading the file gives what reading its text gives.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "identity/DeviceIdentity.hpp"
#include "identity/SystemFiles.hpp"
#include "support/TempFolder.hpp"

using namespace vevu;
namespace fs = std::filesystem;

namespace {

bool hasControl(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

const fixtures::TempFolder& root() {
    static const fixtures::TempFolder folder("vevu-fuzz-system");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    for (const auto& [name, value] : shellAssignments(text)) {
        fuzz::require(!name.empty() && !hasControl(name), "a name is a shell name");
        fuzz::require(!hasControl(value), "a value carries no control characters");
    }
    const OsRelease release = OsRelease::fromText(text);
    fuzz::require(!release.name.empty() || text.find("NAME") != std::string_view::npos, "NAME defaults to Linux");
    fuzz::require(!hasControl(release.name) && !hasControl(release.versionId), "no control characters reach the agent");
    fuzz::require(!hasControl(DeviceIdentity::userAgent(release, "0.1-1")), "the user agent is one header value");
    const std::optional<std::string> name = DeviceIdentity::deviceName(ComputerNameSources{std::string(text), {}});
    fuzz::require(!name || (!name->empty() && !hasControl(*name)), "a device name is a line of text");

    const fs::path etc = root().path() / "etc";
    fs::create_directories(etc);
    {
        std::ofstream out(etc / "os-release", std::ios::binary | std::ios::trunc);
        out << text;
    }
    fuzz::require(OsRelease::read(root().path()) == release, "reading the file gives what reading its text gives");
    return 0;
}
