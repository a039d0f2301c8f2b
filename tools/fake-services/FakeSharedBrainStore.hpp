// The shared-brains area's state: every shared brain with the accounts that
// belong to it, its record log, and the poll token each account sent last.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FakeBlobStore.hpp"
#include "FakeRecordStore.hpp"
#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

// The owner's key roll under way on a brain: the re-seal id that holds it,
// the key epoch it rolls to, and the files staged for it so far.
struct FakeReseal {
    std::string id;
    // False once the service let go of the roll (a test's doing): staging
    // under this id is then refused with "reseal_not_held".
    bool held = true;
    std::int64_t keyEpoch = 0;
    std::map<std::string, FakeBlob, std::less<>> staged;  // attachment id -> file

    [[nodiscard]] JSONValue toJSON() const;
    static FakeReseal fromJSON(const JSONValue& json);
};

struct FakeSharedBrain {
    // What every member sees of the brain, as a test gave it: "id",
    // "token", "name", "color", "emoji"?, "updatedAt", "keyEpoch",
    // "ownerId", "members", "invites", ...
    JSONObject view;
    // Account id to what that member alone sees: "role", "wrap"?, "unread"?.
    std::map<std::string, JSONObject, std::less<>> access;
    // The content listed with the brain. Absent: the log's place, {"revision":
    // head, "keyEpoch", "paged": true}; JSON null: none; anything else is
    // listed exactly as given.
    std::optional<JSONValue> snapshot;
    // The record reads answer {"legacy": true}: the brain is kept as one
    // whole snapshot.
    bool legacy = false;
    // Every page of a record read has a cursor past its place, so a reader
    // that follows cursors never ends.
    bool endlessPages = false;
    // The list shows the brain's "members" as they stand: every account
    // that holds a wrap of the brain key, with its e-mail, role and
    // published wrap key. Otherwise "members" is whatever the view holds.
    bool membersFromAccess = false;
    FakeRecordLog log;
    std::optional<FakeReseal> reseal;

    // The view's "keyEpoch" when it is a whole number, else 0.
    [[nodiscard]] std::int64_t keyEpoch() const;
    // The account's "role" in the brain; empty for one that is no member.
    [[nodiscard]] std::string roleOf(std::string_view accountId) const;

    // The view an account gets in the list, or absent when it is no member.
    // Invitation tokens are the invitees' alone and are left out.
    [[nodiscard]] std::optional<JSONValue> listedFor(std::string_view accountId) const;

    [[nodiscard]] JSONValue toJSON() const;
    static FakeSharedBrain fromJSON(const JSONValue& json);
};

class FakeSharedBrainStore : public FakeStore {
public:
    static constexpr const char* kName = "sharedBrains";

    // The brain with the id; nullptr when there is none.
    [[nodiscard]] FakeSharedBrain* find(std::string_view id);
    // The brain with the id when the account is a member of it; answers 404
    // (throws FakeAnswer) otherwise.
    [[nodiscard]] FakeSharedBrain& requireMember(std::string_view id, std::string_view accountId);
    // The brain with the id, appended empty when there is none.
    [[nodiscard]] FakeSharedBrain& brain(const std::string& id);
    // Brains in the order they were first made.
    [[nodiscard]] const std::vector<std::pair<std::string, FakeSharedBrain>>& brains() const noexcept {
        return brains_;
    }

    // The poll token of the account's last list request; JSON null when
    // that request sent none.
    void recordSince(const std::string& accountId, std::optional<std::string> since);

    // The public wrap key each account published last.
    void publishWrapKey(const std::string& accountId, JSONObject jwk);
    // The key the account published last; nullptr for none.
    [[nodiscard]] const JSONValue* wrapKeyOf(std::string_view accountId) const;

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    std::vector<std::pair<std::string, FakeSharedBrain>> brains_;
    JSONObject since_;
    JSONObject wrapKeys_;
};

class FakeState;

// The page of the brain's log after `place`: {"head", "records", "cursor"?},
// at most sharedBrains.pageSize records (FakeSharedBrains.cpp).
[[nodiscard]] JSONObject sharedRecordPage(const FakeSharedBrain& brain, std::int64_t place, const FakeState& state);

// Where the blob area keeps a shared brain's files: under this owner in
// place of an account id (no account id has a ":").
[[nodiscard]] std::string sharedBlobOwner(std::string_view brainId);

}  // namespace vevu::fake
