// Keeping this device's copies of the shared brains in step with the
// identity service, and opening them for the screens.
//
// One poll, as the app runs it: the poll token of the scopes held (since),
// the list request (sharedBrains in SharedBrainCalls.hpp), the cheap test
// SharedBrainPoll::unchanged, and when that fails the pull below, whose
// scopes and keys replace what the app held. The app then saves the scopes
// (SharedBrainStore) and opens each with its key (open).
//
// Everything here is a function of its arguments: no clock, no I/O but the
// record reads the caller passes to pull, no state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/NoteSearchHit.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "platform/crypto/P256.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "shared/SharedBrainContents.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu::SharedBrains {

// Brain id to the brain's opened key, keyed by the id's canonical form
// (look up with findId).
using BrainKeys = IdMap<SymmetricKey>;

// What a pull gives; each listed brain's id is in `keys` or in `locked`.
struct PullResult {
    // The new state of every listed brain that could be given one, in list
    // order. A brain the service no longer lists is not here.
    std::vector<SharedBrainScope> scopes;
    BrainKeys keys;
    // Brains whose key could not be opened: no wrap, no account key, or a
    // wrap that did not open. Their rows are still pulled and kept.
    IdSet locked;
};

// Reads a brain's records written after a revision: absent when the brain
// is kept as one whole snapshot; throws on any failure. The app passes
// sharedBrainRecords on its client.
using RecordReader = std::function<std::optional<SharedBrainRecords>(const std::string& id, std::int64_t after)>;

// The poll token: "<id>:<keyEpoch>:<revision>" of each scope, in ascending
// order of id (by Unicode scalar values), joined by ","; empty without
// scopes. Scopes sharing an id are all listed.
[[nodiscard]] std::string since(const std::vector<SharedBrainScope>& scopes);

// Brings the local scopes to what the list says, one brain after another in
// list order; never throws.
//
// Per view: its key is opened from its wrap with the account key (else the
// brain is locked). The local scope of the view's id (the first, when ids
// repeat) is used only when its key epoch is the view's: rows sealed with
// another key are never merged into, and a brain whose epoch moved starts
// again from revision 0 with empty rows. Then:
//  - no snapshot listed: the usable scope, when there is one;
//  - a snapshot kept whole ("paged" false): a new scope of the snapshot;
//  - a paged snapshot: the records after the usable scope's revision (0
//    without one) merged into its rows (empty rows without one), stored at
//    the larger of the log head and the listed revision. A failed read or
//    merge keeps the usable scope (or leaves the brain out); an answer that
//    the brain is kept whole makes an empty scope at revision 0 when there
//    is no usable one.
// The scope then takes the view's metadata, key wrap, members and unread
// flag, keeps the queued check-offs of the local scope of its id whatever
// its epoch, and, when a snapshot is listed, is paged exactly when the
// snapshot is paged and the revision is above 0.
[[nodiscard]] PullResult pull(const std::vector<SharedBrainView>& list, const std::vector<SharedBrainScope>& local,
                              const std::optional<crypto::P256PrivateKey>& privateKey, const RecordReader& records);

// The key of each scope that has a wrap the account key opens; a later
// scope of the same id replaces an earlier one. Empty without an account
// key.
[[nodiscard]] BrainKeys keys(const std::vector<SharedBrainScope>& scopes,
                             const std::optional<crypto::P256PrivateKey>& privateKey);

// The scope decrypted for the screens. Without a key it is locked: name,
// brains, members and unread flag only. With one: notes not deleted at or
// after their last change, not of a habit and that open, newest first (ties
// in row order); todos not deleted and that open, with the queued
// check-offs laid over them; tags whose names open as text; the attachment
// rows as stored; search entries for the attachments of the notes shown.
// A row that does not open is left out on its own. Brains keep their own
// names but for the share's root (the first without a parent), which takes
// the scope's name, colour and emoji; rows without brains give one brain
// made from the scope, created at `now` (ms since 1970, cut toward zero).
[[nodiscard]] SharedBrainContents open(const SharedBrainScope& scope, const std::optional<SymmetricKey>& key,
                                       double now);

// The ids of the note's attachments whose sealed bytes are not in the
// rows, in the rows' order, less those in `onDisk`.
[[nodiscard]] std::vector<std::string> missingFileIds(const SharedBrainScope& scope, const std::string& noteId,
                                                      const StringSet& onDisk = {});

// The scope with downloaded ciphertexts put into its attachment rows.
[[nodiscard]] SharedBrainScope withFiles(const std::vector<BlobEnvelope>& blobs, SharedBrainScope scope);

// The search entries of the opened brains, brain after brain, that belong
// to one of the notes; none without notes.
[[nodiscard]] std::vector<SearchFile> searchFiles(const std::vector<SharedBrainContents>& brains,
                                                  const std::vector<Note>& notes);

}  // namespace vevu::SharedBrains
