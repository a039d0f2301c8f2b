// The child process of the model's save crash test. It keeps a local vault
// in a folder as the app does, through an app model over the real store: it
// loads the record (none: an empty vault of revision 0) with the sealed
// files it finds, saves once and waits for that save, says "ready", then
// changes and saves the vault without end until it is killed. Each change
// raises the revision, adds an attachment with its contents inline and
// drops the oldest when more than twelve are listed; every third change
// waits for its save and then prunes the files no row names, the others
// follow in bursts. (Pruning deletes at once: a prune whose vault is not yet
// on disk leaves that vault's rows without their files when killed, as it
// means to delete those rows anyway.)
//
//     ModelSaver <folder>
//
// Output: "ready <revision>" with the revision it loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "model/JSONValue.hpp"
#include "storage/AttachmentFileStore.hpp"
#include "support/AttachmentSnapshotFixtures.hpp"
#include "support/StandaloneAppModel.hpp"

namespace {

using namespace vevu;

constexpr std::size_t kListedAtMost = 12;

// The vault of the next revision: one attachment more, the oldest dropped.
VaultSnapshot nextRevision(const VaultSnapshot& current) {
    JSONArray rows(current.rawAttachments.begin(), current.rawAttachments.end());
    const std::int64_t revision = current.revision + 1;
    rows.push_back(fixtures::attachmentRow("att-" + std::to_string(revision),
                                           fixtures::sealedEnvelope(4096, static_cast<std::uint8_t>(revision))));
    if (rows.size() > kListedAtMost) rows.erase(rows.begin());
    return fixtures::snapshotOfAttachments(rows, revision);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: ModelSaver <folder>\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    fixtures::StandaloneAppModel app(std::make_unique<LocalVaultStore>(folder));
    AppModel& model = *app;
    if (std::optional<LocalVaultRecord> record = model.local->load(); record && record->snapshot) {
        model.remoteSnapshot.set(std::move(*record->snapshot));
    }
    const StringSet here = model.files.ids();
    model.filesOnDevice.set(AppModel::Strings(here.begin(), here.end()));
    model.persistVault();
    model.local->flush();
    std::printf("ready %lld\n", static_cast<long long>(model.remoteSnapshot->revision));
    std::fflush(stdout);

    for (std::int64_t change = 1;; ++change) {
        model.remoteSnapshot.set(nextRevision(model.remoteSnapshot.get()));
        model.persistVault();
        if (change % 3 != 0) continue;
        model.local->flush();
        model.pruneAttachmentFiles();
    }
}
