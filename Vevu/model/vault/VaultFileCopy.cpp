/*
 * Consumes the copy to build the snapshot to store.
 */
#include "Vevu/model/vault/VaultFileCopy.hpp"

#include <utility>

#include "storage/AttachmentBlobs.hpp"

namespace vevu {

VaultSnapshot VaultFileCopy::finish() && {
    if (config) {
        // Copied first, because the move below empties `config` of its value.
        snapshot.vault = config;
        snapshot.settings.vault = std::move(config);
    }
    return AttachmentBlobs::omittingCiphertext(std::move(snapshot), inFiles);
}

}  // namespace vevu
