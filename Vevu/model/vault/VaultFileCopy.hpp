// The snapshot a save of the local vault stores, one step short of done: a
// copy of the model's snapshot, the vault configuration the model holds and
// the attachments whose sealed files are on this computer. The last step,
// finish(), puts the configuration in both of its places and takes out the
// ciphertext that lies in files, so the vault's files carry attachment
// metadata only. It reads nothing of the model and runs on any thread: on a
// large vault it is the slow part of a save, and the model runs it off the
// main thread (VaultSaveQueue).
#pragma once

#include <optional>

#include "model/IdLookup.hpp"
#include "model/VaultConfigV2.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {

struct VaultFileCopy {
    VaultSnapshot snapshot;
    // None leaves the snapshot's own configuration, in both places.
    std::optional<VaultConfigV2> config;
    // Ids whose ciphertext the saved copy leaves out.
    StringSet inFiles;

    [[nodiscard]] VaultSnapshot finish() &&;
};

}  // namespace vevu
