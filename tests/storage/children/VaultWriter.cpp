// The child process of the crash tests, which kill it at random moments. It
// writes the local vault folder as the app does and reports on standard
// output each save that completed:
//
//   VaultWriter save <folder> <notes> <first version>
//       saves versions first, first + 1, ... of a vault of that many notes,
//       each with save(), printing "done <version>" after each;
//   VaultWriter migrate <folder> <legacy file>
//       loads the folder and, when it holds no vault, migrates the legacy
//       file into it, printing "done <version>" once that save returned.
//
// "ready" is printed once the store exists, so the parent times its kill
// from the start of the work.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "storage/VaultFileStore.hpp"
#include "storage/VersionedVault.hpp"

namespace {

using namespace vevu;

// One write of a short line: the parent never sees half a line.
void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

int saveVersions(const std::string& folder, std::size_t notes, std::int64_t first) {
    VaultFileStore store(folder, std::nullopt);
    say("ready");
    for (std::int64_t version = first;; ++version) {
        if (!store.save(fixtures::vaultfiles::versionParts(version, notes))) return 2;
        say("done " + std::to_string(version));
    }
}

int migrate(const std::string& folder, const std::string& legacyFile) {
    VaultFileStore store(folder, legacyFile);
    say("ready");
    if (store.load()) {
        say("loaded");
        return 0;
    }
    const std::optional<std::string> legacy = store.loadLegacy();
    if (!legacy) return 3;
    const JSONValue record = JSONValue::parse(*legacy);
    auto snapshot = std::make_shared<const VaultSnapshot>(VaultSnapshot::fromJSON(*record.find("snapshot")));
    const auto synced = decodeJSON<SyncedRowFiles::SyncedRows>(*record.find("recordSync")->find("syncedRows"));
    const std::int64_t version = snapshot->revision;
    if (!store.save(fixtures::vaultfiles::recordParts(std::move(snapshot), synced))) return 4;
    say("done " + std::to_string(version));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save" && argc == 5) {
        return saveVersions(argv[2], std::stoul(argv[3]), std::stoll(argv[4]));
    }
    if (mode == "migrate" && argc == 4) return migrate(argv[2], argv[3]);
    return 64;
}
