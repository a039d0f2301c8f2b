// The bookkeeping of attachment contents. An attachment's sealed bytes live
// in up to three places: inside its row (`data`), in a sealed file on this
// computer (the ids `onDisk`) and as a blob on the identity service (the ids
// `serverIds`). These functions say which attachments exist and how large
// they are, which rows carry their ciphertext, which blobs the service holds
// or lacks, which still wait for upload, and how ciphertext goes into rows
// (from downloaded blobs or another snapshot) or comes out of them.
//
// A snapshot holds attachment rows twice: typed (`attachments`, absent
// counting as empty) and raw (`rawAttachments`, each row's JSON as received;
// only objects count, and a raw row has an id when its "id" is a string).
//
// Ids compare by canonical equivalence throughout. All functions are pure
// and never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/StoredAttachment.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::AttachmentBlobs {

// ---- Ciphertext presence --------------------------------------------------

// A typed row has ciphertext when its `data` envelope is valid.
[[nodiscard]] bool hasCiphertext(const StoredAttachment& row);
// The string "id" of a raw row; nullptr when it is not an object or has none.
[[nodiscard]] const std::string* rawId(const JSONValue& row);
// The raw row's "data" read as an envelope (any envelope, valid or not);
// nullopt when it is missing, null or not an envelope object.
[[nodiscard]] std::optional<CipherEnvelope> rawEnvelope(const JSONValue& row);
// A raw row has ciphertext when its "data" reads as a valid envelope.
[[nodiscard]] bool hasCiphertext(const JSONValue& row);
// What a row whose ciphertext was taken out holds: version 1, empty texts.
[[nodiscard]] CipherEnvelope clearedEnvelope();

// ---- Bookkeeping ----------------------------------------------------------

// Attachment id to byte size, keyed by the canonical form of the id
// (model/TextEquality canonicalText; an ASCII id is its own).
using Sizes = std::unordered_map<std::string, std::int64_t>;

struct ServerFiles {
    StringSet stored;   // the service holds the blob
    StringSet missing;  // the service has the row but not the blob
};

// Every attachment id the vault knows: typed rows, then raw rows, in order,
// each once, empty ids left out.
[[nodiscard]] std::vector<std::string> ids(const VaultSnapshot& snapshot);

// The size of each typed row (the first row of an id counts); raw rows are
// not looked at.
[[nodiscard]] Sizes sizes(const VaultSnapshot& snapshot);

// The service's blob state after a pull, from its attachment records in
// order (removals skipped): a byte length that is absent or above 0 means
// stored, 0 or less missing; a later record of an id overrides an earlier.
[[nodiscard]] ServerFiles serverFiles(const std::vector<VaultRecord>& records);

// Ids of typed rows whose ciphertext is at hand (in the row, or in a sealed
// file) and whose blob the service does not hold yet.
[[nodiscard]] StringSet waitingForUpload(const VaultSnapshot& snapshot, const StringSet& serverIds,
                                         const StringSet& onDisk);

// The records without the attachment additions that still wait for their
// blob's upload (collection "attachments", "remove" not true, "id" waiting),
// so a row is not pushed before its bytes. Every other record is kept, in
// order.
[[nodiscard]] std::vector<JSONObject> holdingUnuploaded(std::vector<JSONObject> records, const VaultSnapshot& snapshot,
                                                        const StringSet& serverIds, const StringSet& onDisk);

// Ids of rows without ciphertext, each once: typed rows first, then raw rows
// whose typed twin has no ciphertext either. Empty ids are kept.
[[nodiscard]] std::vector<std::string> idsMissingData(const VaultSnapshot& snapshot);

// The snapshot with the ciphertext of the given ids taken out: such a typed
// row with ciphertext gets the cleared envelope, such a raw row loses its
// "data". An empty set returns the snapshot as it is.
[[nodiscard]] VaultSnapshot omittingCiphertext(VaultSnapshot snapshot, const StringSet& ids);

// ---- Filling rows that lack ciphertext ------------------------------------

// Filling (below) puts envelopes into the rows that lack ciphertext, never
// overwriting a row that has some. The typed rows are first laid over the raw
// rows, so a typed row without a raw twin (a file just attached) is kept, and
// the typed list is then read back from the filled raw rows; when no raw row
// reads, the typed rows are filled directly.

// Downloaded blobs put into the rows that lack them (a later blob of an id
// replaces an earlier one; the envelope is taken as it is).
[[nodiscard]] VaultSnapshot apply(const std::vector<BlobEnvelope>& blobs, VaultSnapshot snapshot);

struct FilledSnapshot {
    VaultSnapshot snapshot;
    std::vector<std::string> filledIds;  // ids missing before and not after, in order
};

// The snapshot with the ciphertext `other` holds put into its rows that lack
// it: from other's typed rows with ciphertext, then from its raw rows whose
// "data" reads as an envelope. Keeps the ciphertext this computer already
// had when rows arrive without it.
[[nodiscard]] FilledSnapshot fillingMissingData(VaultSnapshot snapshot, const VaultSnapshot& other);

// fillingMissingData's snapshot.
[[nodiscard]] VaultSnapshot restore(VaultSnapshot snapshot, const VaultSnapshot& keeping);

// Where the rows stand that could put ciphertext into a row lacking it:
// typed rows with ciphertext and raw rows holding an envelope (rawEnvelope),
// of the ids of rows lacking ciphertext and of the ids named besides.
struct CiphertextHolders {
    std::vector<std::size_t> typed;  // positions in the typed list, in order
    std::vector<std::size_t> raw;    // positions in the raw list, in order

    friend bool operator==(const CiphertextHolders&, const CiphertextHolders&) = default;
};

// Those rows of the lists, with these ids named besides.
[[nodiscard]] CiphertextHolders holdersAmong(const std::vector<StoredAttachment>& typed, const JSONArray& raw,
                                             const std::vector<std::string>& named);

// Those rows of the snapshot as a snapshot of attachment rows alone (its
// typed list present when the snapshot's is): all that filling from it
// reads of the snapshot, for rows lacking ciphertext there or named here.
[[nodiscard]] VaultSnapshot ciphertextHolders(const VaultSnapshot& snapshot, const std::vector<std::string>& named);

// What a fill leaves known with the two attachment lists while they stay as
// they are: they are in step (each raw row, in order, reads as the typed row
// at its place, ids do not repeat and each raw row holds every key the typed
// row writes), and where the rows stand that ciphertextHolders gives with
// no ids named. A later fill or pull then needs no pass over every row to
// know either.
struct InStepRows final : RowKnowledge {
    CiphertextHolders holders;
};

// What the snapshot's attachment lists keep of that; null when they do not
// know it (they may still be in step).
[[nodiscard]] std::shared_ptr<const InStepRows> knownInStep(const VaultSnapshot& snapshot);

}  // namespace vevu::AttachmentBlobs
