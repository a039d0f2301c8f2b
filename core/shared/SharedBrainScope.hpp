// What this device keeps of one shared brain: its metadata, the brain key
// wrapped for this account, the key epoch, the revision of the record log
// reached, the sealed rows and the check-offs queued here. The pull makes
// these; the shared-brain store writes each as one file in exactly the JSON
// below; opening a brain decrypts one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/BrainKeyWrap.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "shared/PendingSharedTodo.hpp"
#include "shared/SharedBrainMemberView.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu {

struct SharedBrainScope {
    std::string id;     // the brain's id (its view's id)
    std::string token;  // the brain's share token
    std::string name;
    std::string color;
    std::optional<std::string> emoji = std::nullopt;
    std::string role;                                 // this account's role in the brain
    std::int64_t keyEpoch = 0;                        // of `wrap` and of the sealed rows
    std::int64_t revision = 0;                        // the log revision the rows reflect; 0 before any of it was read
    std::optional<BrainKeyWrap> wrap = std::nullopt;  // the key of `keyEpoch`, wrapped for this account
    VaultSnapshot rows;                               // sealed with the brain key
    // True when the brain is read through its record log, which is also
    // what lets it take shared-todo check-offs; false for a brain kept as
    // one whole snapshot.
    bool paged = false;
    std::vector<SharedBrainMemberView> members;
    bool unread = false;  // the service's unread flag for this account
    // Check-offs queued here and not yet accepted by the service, in
    // queueing order.
    std::vector<PendingSharedTodo> pendingTodos;

    // The local state of a listed brain: the view's metadata, key, members
    // and unread flag with the given revision, rows and paging, and nothing
    // queued. The view's time, snapshot, owner and invitations are not kept.
    [[nodiscard]] static SharedBrainScope fromView(const SharedBrainView& view, std::int64_t revision,
                                                   VaultSnapshot rows, bool paged);

    // The scopes in the same order with every paged one set back to
    // revision 0, so the next pull reads its log from the start and merges
    // it over the rows held.
    [[nodiscard]] static std::vector<SharedBrainScope> rereadingFromZero(std::vector<SharedBrainScope> scopes);

    // Each id's first scope in the list, keyed by the id's canonical form
    // (look up with findId). The pointers point into `scopes`.
    [[nodiscard]] static IdMap<const SharedBrainScope*> firstById(const std::vector<SharedBrainScope>& scopes);

    // Required: "id", "token", "name", "color", "role" (strings), "keyEpoch",
    // "revision" (whole numbers within 64 bits) and "rows" (a vault
    // document). Optional: "emoji" (a string) and "wrap". Lenient: "paged"
    // and "unread" (false), "members" and "pendingTodos" (empty), each list
    // read as a whole, so one bad element empties it. Other keys are
    // ignored. Throws JSONDecodeError.
    static SharedBrainScope fromJSON(const JSONValue& json);
    // Every key in declaration order, "emoji" and "wrap" only when present,
    // the rows in the vault document's own form.
    JSONValue toJSON() const;

    friend bool operator==(const SharedBrainScope& a, const SharedBrainScope& b);
};

}  // namespace vevu
