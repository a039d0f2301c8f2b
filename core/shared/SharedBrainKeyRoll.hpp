// The owner's key roll of a shared brain: the next key epoch, a fresh brain
// key wrapped for every account that holds the brain afterwards, every
// sealed row value and attachment file re-sealed under it, the files staged
// on the service under one re-seal id, and one membership update that
// carries the wraps, the members and the new snapshot together.
//
// Nothing but staged files is sent before that update, so a roll cut off
// earlier leaves the brain's key epoch, wraps, members and rows on the
// service as they were; repeating it with the same re-seal id picks up the
// files already staged. A roll changes nothing locally: the caller stores
// what it returns.
#pragma once

#include <cstdint>
#include <string>

#include "crypto/VaultEnvelope.hpp"
#include "shared/SharedBrainRollPlan.hpp"
#include "shared/SharedBrainRollServer.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu::SharedBrainInvites {

// Files fetched for re-sealing per request, by count and by the sizes in
// their rows (a larger file goes alone), so that one group's ciphertexts at
// most are held at a time.
inline constexpr std::int64_t rollGroupFiles = 4;
inline constexpr std::int64_t rollGroupBytes = 8'388'608;

struct Rolled {
    SharedBrainView view;    // the brain as the service lists it after the update
    SharedBrainScope scope;  // the brain's new local state
    SymmetricKey key;        // the new brain key
};

// Rolls the brain to the view's key epoch plus one with `newKey` (fresh and
// random, made by the caller, as is the re-seal id); call it only when
// canRoll holds. In this order, each step one after another:
//  1. wraps newKey for every account of the plan: a key that is not a
//     P-256 point fails here (WrapKeyError), before anything is sent;
//  2. re-seals the rows (reseal), also before anything is sent;
//  3. stages every live attachment (not in "deletedAttachments") whose
//     re-sealed bytes are in its row, in row order;
//  4. fetches the others from the service in groups of rollGroupFiles and
//     rollGroupBytes, re-seals and stages each returned file that opens
//     with the old key, one group at a time; a file that does not open, or
//     that the service does not return, is left for the members update to
//     report (SharedBrainInviteError filesMissing);
//  5. sends the members update with the plan's member e-mails, the wraps,
//     the shared snapshot of the new rows (revision one past the scope's,
//     "updatedAt" from `now`) and the re-seal id.
// The new scope is the returned view's, at the returned snapshot's revision
// (else one past the scope's), with the new rows, the scope's paging and
// its queued check-offs, and with the owner's new wrap when the service
// returned none. Every failure is thrown at once: WrapKeyError,
// VevuCryptoError, JSON errors, the server's errors (SharedBrainInviteError
// busy, behind, filesMissing; IdentityClientError; transport errors);
// SharedBrainInviteError behind when the key epoch or revision has no
// successor in 64 bits.
[[nodiscard]] Rolled roll(const SharedBrainView& view, const SharedBrainScope& scope, const SymmetricKey& oldKey,
                          const Plan& plan, SharedBrainRollServer& server, const SymmetricKey& newKey,
                          const std::string& resealId, double now);

}  // namespace vevu::SharedBrainInvites
