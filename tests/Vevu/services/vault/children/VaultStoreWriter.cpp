// The child process of the local vault store's crash test, which kills it
// at random moments. It keeps the record as the app does: loads it (the
// store remembers what it read), then saves version after version through
// the store's background writer, waiting for each:
//
//   VaultStoreWriter <data folder> <first version> <notes>
//
// "ready" is printed once the store exists, before it loads, so that a kill
// may land in the load too; "done <version>" after each save was written.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "../LocalVaultFixtures.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"

namespace {

// One write of a short line: the parent never sees half a line.
void tell(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    const std::int64_t first = std::stoll(argv[2]);
    const int notes = std::stoi(argv[3]);
    vevu::LocalVaultStore store(argv[1]);
    tell("ready");
    (void)store.load();
    for (std::int64_t version = first;; ++version) {
        store.saveLater(vevu::fixtures::localvault::versionedRecord(version, notes));
        store.flush();
        if (store.store().lastSaveFailed()) return 2;
        tell("done " + std::to_string(version));
    }
}
