/*
 * Moves a shared brain to a new key by preparing all that can be made locally, then staging files,
 * then sending one members update. Files take one of two ways: bytes already in a row that open
 * with the new key are staged directly, and the rest are fetched, opened with the old key and
 * sealed again. A file that cannot be opened is skipped, while an error from the server ends the
 * roll. The new scope is built only from the update's answer.
 */
#include "shared/SharedBrainKeyRoll.hpp"

#include <limits>
#include <vector>

#include "crypto/WrapKeys.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "shared/SharedBrainInviteError.hpp"
#include "shared/SharedBrainReseal.hpp"
#include "storage/BlobFetch.hpp"

namespace vevu::SharedBrainInvites {
namespace {

// Checked before adding, because overflowing a signed integer is undefined. An epoch of 4 gives 5;
// the largest value throws instead.
std::int64_t successor(std::int64_t value) {
    if (value == std::numeric_limits<std::int64_t>::max()) throw SharedBrainInviteError::behind();
    return value + 1;
}

// Follows the plan's account order. One key that cannot be wrapped throws out of the loop, so no
// partial list is ever returned.
std::vector<Wrap> wrapsFor(const Plan& plan, const SymmetricKey& newKey) {
    std::vector<Wrap> wraps;
    wraps.reserve(plan.wrapAccounts.size());
    for (const WrapAccount& account : plan.wrapAccounts) {
        wraps.push_back({account.accountId, WrapKeys::wrapBrainKey(newKey, account.publicJwk)});
    }
    return wraps;
}

// The attachment rows without a tombstone, in row order.
std::vector<const StoredAttachment*> liveAttachments(const VaultSnapshot& rows) {
    // These pointers refer into `rows`, which must stay alive and unchanged while they are used;
    // roll moves its rows away only after all staging is done.
    std::vector<const StoredAttachment*> live;
    if (!rows.attachments) return live;
    IdSet deleted;
    if (rows.deletedAttachments) {
        for (const Tombstone& tombstone : *rows.deletedAttachments) deleted.add(tombstone.id);
    }
    for (const StoredAttachment& row : *rows.attachments) {
        // The tombstone's time is not looked at: its id alone takes the row out.
        if (!deleted.contains(row.id)) live.push_back(&row);
    }
    return live;
}

// Finds out which key a file is sealed under by decrypting it and discarding the result. Only the
// two crypto errors mean "no"; any other exception leaves the roll.
bool opens(const CipherEnvelope& envelope, const SymmetricKey& key) {
    if (!envelope.isValid()) return false;
    try {
        (void)Vault::decrypt(envelope, key);
        return true;
    } catch (const VevuCryptoError&) {
        return false;
    } catch (const crypto::CryptoError&) {
        return false;
    }
}

// An empty result means the file did not open with this key, which lets stageFetched pass over it
// and go on with the others.
std::optional<crypto::Bytes> opened(const CipherEnvelope& envelope, const SymmetricKey& key) {
    try {
        return Vault::decrypt(envelope, key);
    } catch (const VevuCryptoError&) {
        return std::nullopt;
    } catch (const crypto::CryptoError&) {
        return std::nullopt;
    }
}

// One roll's way of staging files: the brain, the new epoch, the re-seal id.
struct Stager {
    // References, not copies: a Stager must not outlive the arguments of the roll that made it.
    SharedBrainRollServer& server;
    const std::string& brainId;
    std::int64_t keyEpoch;
    const std::string& resealId;

    void stage(const StoredAttachment& row, const CipherEnvelope& envelope) const {
        // The service's "not held" answer is not acted on here: the members
        // update reports whatever did not arrive.
        (void)server.stageResealedFile(brainId, row.id, row.noteId, row.updatedAt, envelope, keyEpoch, resealId);
    }
};

void stageFetched(const std::vector<const StoredAttachment*>& rows, const SymmetricKey& oldKey,
                  const SymmetricKey& newKey, const Stager& stager) {
    AttachmentBlobs::Sizes sizes;
    IdMap<const StoredAttachment*> rowById;
    std::vector<std::string> ids;
    for (const StoredAttachment* row : rows) {
        // Sizes are keyed by canonicalText and the row map by IdKey, so each must be searched with
        // its own key form. try_emplace keeps the first row when an id occurs twice.
        sizes.try_emplace(canonicalText(row->id), row->size);
        rowById.try_emplace(std::string(IdKey(row->id).view()), row);
        ids.push_back(row->id);
    }
    for (const BlobFetch::Group& group : BlobFetch::groups(ids, sizes, rollGroupFiles, rollGroupBytes)) {
        IdMap<const StoredAttachment*> groupRows;
        std::vector<std::string> groupIds;
        for (const std::string& id : group) {
            const StoredAttachment* const* row = findId(rowById, id);
            if (!row) continue;
            groupRows.try_emplace(std::string(IdKey(id).view()), *row);
            groupIds.push_back(id);
        }
        // Each group is fetched, re-sealed and staged before the next is requested, which keeps
        // the number of files in memory small.
        for (const BlobEnvelope& file : stager.server.fetchSharedFiles(stager.brainId, groupIds, sizes)) {
            // Looked up among this group's rows only, so a returned file that was not asked for
            // here is ignored.
            const StoredAttachment* const* row = findId(groupRows, file.attachmentId);
            if (!row) continue;
            const std::optional<crypto::Bytes> bytes = opened(file.envelope, oldKey);
            if (!bytes) continue;
            stager.stage(**row, Vault::encrypt(*bytes, newKey));
        }
    }
}

// The returned pointer refers into `wraps` and is null when the account has none.
const BrainKeyWrap* wrapOf(const std::vector<Wrap>& wraps, const std::string& accountId) {
    for (const Wrap& wrap : wraps) {
        if (wrap.accountId == accountId) return &wrap.wrap;
    }
    return nullptr;
}

}  // namespace

Rolled roll(const SharedBrainView& view, const SharedBrainScope& scope, const SymmetricKey& oldKey, const Plan& plan,
            SharedBrainRollServer& server, const SymmetricKey& newKey, const std::string& resealId, double now) {
    // Both numbers are worked out first, so one without a successor stops the roll before any
    // wrapping or sending. A view at epoch 4 and a scope at revision 17 give 5 and 18.
    const std::int64_t keyEpoch = successor(view.keyEpoch);
    const std::int64_t nextRevision = successor(scope.revision);
    std::vector<Wrap> wraps = wrapsFor(plan, newKey);
    VaultSnapshot rows = reseal(scope.rows, oldKey, newKey);

    const Stager stager{server, view.id, keyEpoch, resealId};
    std::vector<const StoredAttachment*> fetching;
    for (const StoredAttachment* row : liveAttachments(rows)) {
        // Tested on the re-sealed rows with the new key, so only bytes that are ready to send skip
        // the fetch.
        if (opens(row->data, newKey)) {
            stager.stage(*row, row->data);
        } else {
            fetching.push_back(row);
        }
    }
    stageFetched(fetching, oldKey, newKey, stager);

    MembersBody body;
    body.memberEmails = plan.memberEmails;
    // Copied rather than moved, because the owner's wrap may still be looked up in `wraps` after
    // the update.
    body.wraps = wraps;
    body.snapshot = snapshotBody(rows, view.id, nextRevision, keyEpoch, now);
    body.keyEpoch = keyEpoch;
    body.resealId = resealId;
    SharedBrainView updated = server.updateSharedBrainMembers(view.id, body);

    // The service's number wins: if 18 was sent and the answer's snapshot says 19, both the rows
    // and the scope are kept at 19.
    const std::int64_t revision = updated.snapshot ? updated.snapshot->revision : nextRevision;
    rows.revision = revision;
    SharedBrainScope rolled = SharedBrainScope::fromView(updated, revision, std::move(rows), scope.paged);
    // Without this the new scope could lack a wrap for the new key, and the owner's brain would
    // open locked. The owner is taken from the view the roll began with.
    if (!updated.wrap) {
        if (const BrainKeyWrap* ownerWrap = wrapOf(wraps, view.ownerId)) rolled.wrap = *ownerWrap;
    }
    // fromView is not handed the queued check-offs, so they are carried over here or they would be
    // lost.
    rolled.pendingTodos = scope.pendingTodos;
    return Rolled{std::move(updated), std::move(rolled), newKey};
}

}  // namespace vevu::SharedBrainInvites
