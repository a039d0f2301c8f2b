// Letting accepted invitees into a shared brain. The owner's app rolls the
// brain key and ends the roll with one membership update to the identity
// service; this file holds that update's body: the new key wrapped for each
// account, the member list, and the shared snapshot that becomes the
// brain's new content on the service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/BrainKeyWrap.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::SharedBrainInvites {

// The new brain key wrapped for one account.
struct Wrap {
    std::string accountId;
    BrainKeyWrap wrap;

    // "accountId", then "wrap".
    JSONValue toJSON() const;
};

// The body of the membership update.
struct MembersBody {
    // What "files" always says: every re-sealed attachment file was staged
    // under the re-seal id before the body is sent.
    static constexpr std::string_view filesStaged = "staged";

    std::vector<std::string> memberEmails;  // everyone but the owner who holds the brain after the roll
    std::vector<Wrap> wraps;                // one per account the new key is wrapped for
    JSONValue snapshot;                     // snapshotBody's object
    std::int64_t keyEpoch = 0;              // the new key epoch
    std::string files = std::string(filesStaged);
    std::string resealId;  // ties the staged files and this update together

    // Exactly "memberEmails", "wraps", "snapshot", "keyEpoch", "files" and
    // "resealId", in this order, each always written.
    JSONValue toJSON() const;
};

// The shared snapshot of a brain's rows: one flat object of exactly these
// keys, in this order: "revision", "updatedAt" (`now` cut toward zero to a
// whole millisecond), "keyEpoch", then the lists "brains", "notes", "tags",
// "todos", "attachments", "deletedNotes", "deletedTodos",
// "deletedAttachments", "comments", "deletedComments" as the rows' document
// holds them, with nothing of the owner's private vault:
//  - brain rows lose "sharedRole", "sharedToken", "sharedRevision",
//    "keyEpoch" and "pinned", and carry `sharedId` as "sharedId";
//  - note rows lose "pinned";
//  - attachment rows lose "data" (sealed files travel only as staged files);
//  - everything else as it is; a list the rows lack, or that is not an
//    array, is sent empty, and an element that is not an object unchanged.
// Never fails. A non-finite number in the rows is kept, so that writing the
// body fails before anything is sent.
[[nodiscard]] JSONValue snapshotBody(const VaultSnapshot& rows, std::string_view sharedId, std::int64_t revision,
                                     std::int64_t keyEpoch, double now);

}  // namespace vevu::SharedBrainInvites
