// What one operation of the record sync engine gives back.
#pragma once

#include <string>
#include <vector>

#include "model/VaultSnapshot.hpp"
#include "sync/RecordSyncState.hpp"

namespace vevu {

struct RecordSyncResult {
    VaultSnapshot snapshot;  // the vault after the operation
    RecordSyncState state;   // the state to keep and save
    // A blob upload was refused because the account's storage is full.
    bool storageFull = false;
    // Record keys of rows the push held back as too large to send.
    std::vector<std::string> heldRows = {};
    // Blob ids not uploaded by this operation that wait for a later one.
    std::vector<std::string> blobsWaiting = {};
    // The pull found nothing new; the caller keeps its own vault.
    bool unchanged = false;
    // Person blob bytes were downloaded into the snapshot.
    bool filledBlobs = false;
};

}  // namespace vevu
