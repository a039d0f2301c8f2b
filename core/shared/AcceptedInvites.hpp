// The owner's pass over its shared brains that lets accepted invitees in:
// for each listed brain, in list order, the roll decision, and for every
// brain that can be rolled now the key roll, with the bookkeeping that
// makes retries safe. The app runs it on each shared-brain poll and keeps
// the three bookkeeping values in memory between passes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "shared/SharedBrainKeyRoll.hpp"
#include "shared/SharedBrainRollServer.hpp"
#include "shared/SharedBrains.hpp"

namespace vevu::SharedBrainInvites {

// How long a brain whose roll failed is left alone, in milliseconds.
inline constexpr double retryAfter = 60000;

// What one pass leaves.
struct Finished {
    // The input scopes, each rolled brain's replaced where it stood.
    std::vector<SharedBrainScope> scopes;
    // The input keys, each rolled brain's replaced by its new key.
    SharedBrains::BrainKeys keys;
    // Brain id to the one sentence to show for it, for the brains that got
    // one in this pass: the waiting sentence or the busy sentence.
    std::map<std::string, std::string> notes;
    // Brain id to when its last roll failed (ms since 1970).
    std::map<std::string, double> failedAt;
    // Roll tag to the re-seal id reserved for it.
    std::map<std::string, std::string> resealIds;
    // Brains whose last roll was refused because another device of the
    // owner was re-sealing them.
    std::set<std::string> busy;
    // The brains rolled in this pass, in the order rolled.
    std::vector<std::string> rolled;
};

// The tag of the move of a brain from `keyEpoch` to the next key epoch:
// "<id>:<keyEpoch + 1>".
[[nodiscard]] std::string rollTag(std::string_view brainId, std::int64_t keyEpoch);

// "<adding, joined by ", "> accepted. Another of your devices is adding
// them. Vevu will check again in a minute."
[[nodiscard]] std::string busyNote(const std::vector<std::string>& adding);

// One pass; never throws. Per listed brain, in order:
//  - a waiting decision stores the waiting sentence; a brain that is not
//    to be rolled, or has no local scope, no opened key, or a scope that
//    canRoll refuses, is left as it is;
//  - a brain whose roll failed less than retryAfter before `now` is not
//    rolled; it gets the busy sentence when it is marked busy;
//  - otherwise it is rolled with a fresh key under the re-seal id reserved
//    for its roll tag (a new lower-case UUID, stored before rolling). A
//    success replaces its scope and key and clears its failure, busy mark
//    and re-seal id; a failure stores `now` as its failure time and sets
//    (busy refusal, with the busy sentence) or clears its busy mark. A
//    rejected session (IdentityClientError unauthorized) ends the pass
//    with the result as it stands.
// Re-seal ids of tags that no listed brain is at are dropped first, so a
// roll that did not finish keeps its id while its brain stays at the same
// key epoch.
[[nodiscard]] Finished finishAccepted(const std::vector<SharedBrainView>& views, std::vector<SharedBrainScope> scopes,
                                      SharedBrains::BrainKeys keys, const std::optional<JSONObject>& ownerPublicJwk,
                                      std::map<std::string, double> failedAt,
                                      const std::map<std::string, std::string>& resealIds, std::set<std::string> busy,
                                      double now, SharedBrainRollServer& server);

}  // namespace vevu::SharedBrainInvites
