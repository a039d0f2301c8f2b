/*
 * Goes once through the listed shared brains and gives each one that is ready a new key. The
 * inputs are moved or copied into one Finished value, which is also the working state, so a roll
 * changes the scopes and keys that later brains are looked up in. decide picks waiting, rolling or
 * neither, attemptRoll turns whatever the roll throws into an Outcome, and finishAccepted turns
 * the Outcome into bookkeeping. Failure times, re-seal ids and busy marks must be passed in again
 * next time, or the wait and the reuse of ids are lost.
 */
#include "shared/AcceptedInvites.hpp"

#include <cstddef>

#include "identity/IdentityClientError.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "platform/ids/Uuid.hpp"
#include "platform/text/Split.hpp"
#include "shared/SharedBrainInviteError.hpp"

namespace vevu::SharedBrainInvites {
namespace {

// How one roll attempt ended.
enum class Outcome { rolled, failed, busy, unauthorized };

// Gives a position rather than a pointer, so the caller can write the rolled scope back to the
// same place. With duplicate ids the first match wins.
std::optional<std::size_t> scopeIndex(const std::vector<SharedBrainScope>& scopes, const std::string& id) {
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        if (textEqual(scopes[i].id, id)) return i;
    }
    return std::nullopt;
}

// The limit itself is outside the wait: after a failure at 1000000, a pass at 1059999 still skips
// the brain and one at 1060000 tries it again. A brain without a failure time is never held back.
bool failedRecently(const Finished& result, const std::string& id, double now) {
    const auto failed = result.failedAt.find(id);
    return failed != result.failedAt.end() && now - failed->second < retryAfter;
}

// The re-seal id reserved for the tag, reserving a new one when there is none.
const std::string& reserveResealId(Finished& result, const std::string& tag) {
    // A UUID is made on every call, but try_emplace drops it when the tag already has one, so a
    // retry goes out under the same id as the attempt before it.
    return result.resealIds.try_emplace(tag, ids::uuidV4()).first->second;
}

Outcome attemptRoll(Finished& result, const SharedBrainView& view, std::size_t at, const SymmetricKey& oldKey,
                    const Plan& plan, const std::string& resealId, double now, SharedBrainRollServer& server) {
    try {
        const SymmetricKey newKey = SymmetricKey::random();
        Rolled rolled = roll(view, result.scopes[at], oldKey, plan, server, newKey, resealId, now);
        // Scope and key are replaced only after roll has returned. If it throws, both still belong
        // to the old key epoch and the next attempt starts from a matching pair.
        result.scopes[at] = std::move(rolled.scope);
        result.keys.insert_or_assign(std::string(IdKey(view.id).view()), std::move(rolled.key));
        return Outcome::rolled;
    } catch (const IdentityClientError& error) {
        return error.kind() == IdentityClientError::Kind::unauthorized ? Outcome::unauthorized : Outcome::failed;
    } catch (const SharedBrainInviteError& error) {
        return error.kind() == SharedBrainInviteError::Kind::busy ? Outcome::busy : Outcome::failed;
    } catch (...) {
        // Any other failure (crypto, transport, JSON) is tried again after
        // the wait like a refusal.
        return Outcome::failed;
    }
}

}  // namespace

// "b1" at key epoch 4 gives "b1:5". The largest epoch, 9223372036854775807, gives
// 9223372036854775808 through the unsigned sum, and -1 takes the signed branch and gives 0.
std::string rollTag(std::string_view brainId, std::int64_t keyEpoch) {
    // Counted without overflow: the last key epoch still names its successor.
    const std::string next =
        keyEpoch >= 0 ? std::to_string(static_cast<std::uint64_t>(keyEpoch) + 1u) : std::to_string(keyEpoch + 1);
    return std::string(brainId) + ":" + next;
}

std::string busyNote(const std::vector<std::string>& adding) {
    return text::join(adding, ", ") +
           " accepted. Another of your devices is adding them. Vevu will check again in a minute.";
}

Finished finishAccepted(const std::vector<SharedBrainView>& views, std::vector<SharedBrainScope> scopes,
                        SharedBrains::BrainKeys keys, const std::optional<JSONObject>& ownerPublicJwk,
                        std::map<std::string, double> failedAt, const std::map<std::string, std::string>& resealIds,
                        std::set<std::string> busy, double now, SharedBrainRollServer& server) {
    std::set<std::string> listedTags;
    for (const SharedBrainView& view : views) listedTags.insert(rollTag(view.id, view.keyEpoch));
    // The values are matched to Finished by position, so the order of its fields matters here.
    // Notes, re-seal ids and rolled brains start empty.
    Finished result{std::move(scopes), std::move(keys), {}, std::move(failedAt), {}, std::move(busy), {}};
    for (const auto& [tag, id] : resealIds) {
        // An id kept under "b1:5" is carried over while b1 is listed at key epoch 4. Once b1 is
        // listed at 5 its tag is "b1:6" and the old id is left behind.
        if (listedTags.contains(tag)) result.resealIds.emplace(tag, id);
    }

    for (const SharedBrainView& view : views) {
        const Decision decision = decide(view, ownerPublicJwk);
        if (decision.kind == Decision::Kind::waitingOn) {
            result.notes.insert_or_assign(view.id, *waitingMessage(decision));
            continue;
        }
        if (decision.kind != Decision::Kind::roll) continue;
        const std::optional<std::size_t> at = scopeIndex(result.scopes, view.id);
        if (!at) continue;
        const SymmetricKey* oldKey = findId(result.keys, view.id);
        if (!oldKey || !canRoll(result.scopes[*at], view)) continue;
        if (failedRecently(result, view.id, now)) {
            // The failure time is not touched here, so passes made during the wait do not lengthen
            // it.
            if (result.busy.contains(view.id)) result.notes.insert_or_assign(view.id, busyNote(decision.plan.adding));
            continue;
        }

        const std::string tag = rollTag(view.id, result.scopes[*at].keyEpoch);
        const std::string resealId = reserveResealId(result, tag);
        // The key is copied: rolling replaces the entry it sits in.
        const SymmetricKey previousKey = *oldKey;
        switch (attemptRoll(result, view, *at, previousKey, decision.plan, resealId, now, server)) {
            case Outcome::rolled:
                result.failedAt.erase(view.id);
                result.resealIds.erase(tag);
                result.busy.erase(view.id);
                result.rolled.push_back(view.id);
                break;
            // Neither a failure time nor a busy mark is stored, so this brain does not have to
            // wait on the next pass, and its reserved re-seal id is kept. Brains rolled earlier in
            // the pass stay in the result.
            case Outcome::unauthorized: return result;
            case Outcome::busy:
                result.failedAt.insert_or_assign(view.id, now);
                result.busy.insert(view.id);
                result.notes.insert_or_assign(view.id, busyNote(decision.plan.adding));
                break;
            case Outcome::failed:
                result.failedAt.insert_or_assign(view.id, now);
                // Without this an old busy mark would go on showing the busy sentence during a
                // wait that has another cause.
                result.busy.erase(view.id);
                break;
        }
    }
    return result;
}

}  // namespace vevu::SharedBrainInvites
