// The sealed bytes of people's avatars and files on their way to and from
// the service. A person's entries are its "avatar" and the elements of its
// "files" list (only objects count). An entry whose "blob" is true keeps its
// bytes here in "data", but on the service they live as a blob of their own
// named by the entry's "id", beside the record log: the pushed record leaves
// them out (strippingBlobData), the push uploads them and holds back the
// records of people whose bytes the service lacks, and the pull asks for the
// bytes this computer lacks and puts them back into the people rows.
//
// The operations on one person row (strippingBlobData and the like) live in
// people/PersonBlobs.hpp, below this folder, because the size check of a
// person row and the merge of pulled people need them too; this header
// includes them, so it gives the whole namespace.
//
// "Usable" sealed data is a "data" that reads as an envelope whose "data"
// text is not empty. Ids compare by canonical equivalence. Every operation
// is pure and never fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/PersonBlobs.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::PersonBlobs {

// One blob to upload: the entry's bytes, with the person's id in the place
// an attachment's note id takes.
struct Upload {
    std::string id;  // the entry's id, which is the blob id
    std::string personId;
    double updatedAt = 0;  // the person's "updatedAt" (a number or a numeric text), else 0
    CipherEnvelope envelope;

    friend bool operator==(const Upload& a, const Upload& b) = default;
};

// The blob entries with usable sealed data whose ids the service does not
// hold, person by person, avatar first. A person without a text "id" gives
// none.
[[nodiscard]] std::vector<Upload> uploads(const VaultSnapshot& snapshot, const StringSet& serverIds);

// The records without the upserts of people that still have blobs to
// upload; removals of people and records of other collections pass, in
// order.
[[nodiscard]] std::vector<JSONObject> holdingUnuploaded(std::vector<JSONObject> records, const VaultSnapshot& snapshot,
                                                        const StringSet& serverIds);

// Ids of the blob entries without usable sealed data, each once, in the
// order first met across all people.
[[nodiscard]] std::vector<std::string> idsMissingData(const VaultSnapshot& snapshot);

// What the people list keeps known while it stays as it is: the blob
// entries without usable sealed data, with their sizes, so that a pull that
// brings no people does not walk every person again.
struct MissingData final : RowKnowledge {
    std::vector<std::string> ids;  // idsMissingData, in order
    StringSet canonicalIds;        // their canonical forms
    AttachmentBlobs::Sizes sizes;  // sizes(snapshot, ids)

    // sizes(snapshot, ids) for some of `ids` (canonically).
    [[nodiscard]] AttachmentBlobs::Sizes sizesOf(const std::vector<std::string>& some) const;
};

// The snapshot's missing data as its people list knows it; worked out and
// kept there when it does not.
[[nodiscard]] std::shared_ptr<const MissingData> missingData(VaultSnapshot& snapshot);

// Blob id (canonical form) -> the entry's "size" (a number or a numeric
// text) cut toward zero; a later entry of an id wins. An entry whose size is
// missing, unreadable, not finite or beyond the 64-bit range gives none.
[[nodiscard]] AttachmentBlobs::Sizes sizes(const VaultSnapshot& snapshot);
// The same for the given ids alone: what choosing among them needs, without
// an entry in the map for every file of every person.
[[nodiscard]] AttachmentBlobs::Sizes sizes(const VaultSnapshot& snapshot, const std::vector<std::string>& ids);

// The ids of the blob entries that pulled people records name; removals,
// other collections and payloads that are not objects name none.
[[nodiscard]] StringSet ids(const std::vector<VaultRecord>& records);

// The snapshot with downloaded bytes put into its people: each blob entry
// without usable sealed data whose id was downloaded gets that envelope as
// its "data" (the last download of an id wins). Everything else stays as it
// was; no downloads give the snapshot back unchanged.
[[nodiscard]] VaultSnapshot apply(const std::vector<BlobEnvelope>& blobs, VaultSnapshot snapshot);

}  // namespace vevu::PersonBlobs
