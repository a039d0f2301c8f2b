// A signed-in client of the fake service with shared brains on it: brains
// made through the fake's control interface, their logs filled as members'
// devices would, and the pull's record reader over the client.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SharedBrainBuilders.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "platform/text/PercentEncoding.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "shared/SharedBrains.hpp"
#include "support/IdentityClientFixture.hpp"

namespace vevu::fixtures {

// How a brain is set up on the fake.
struct FakeBrain {
    std::string id;
    std::int64_t keyEpoch = 1;
    // Account id to the brain key wrapped for it (none: a member without a
    // wrap).
    std::map<std::string, std::optional<BrainKeyWrap>> members;
    // Absent: the log's place is listed; JSON null: no snapshot; else as given.
    std::optional<JSONValue> snapshot = std::nullopt;
    bool legacy = false;
    bool endlessPages = false;
};

class SharedBrainServiceTest : public SignedInClientTest {
protected:
    // The brain's control path: every byte but letters, digits, "-" and "_"
    // escaped, dots too, so that even ".." is one segment.
    static std::string controlPath(const std::string& brainId) {
        return "/_fake/shared-brains/" + text::percentEncodeKeepingAlphanumerics(brainId, "-_").value_or(brainId);
    }

    static void putBrain(const FakeBrain& brain) {
        JSONObject access;
        for (const auto& [accountId, wrap] : brain.members) {
            access.set(accountId, JSONObjectBuilder(2).add("role", "editor").addIfPresent("wrap", wrap).build());
        }
        JSONObjectBuilder body(5);
        body.add("view", JSONObjectBuilder(6)
                             .add("id", brain.id)
                             .add("token", "token-" + brain.id)
                             .add("name", "Brain " + brain.id)
                             .add("color", "#336699")
                             .add("updatedAt", 1)
                             .add("keyEpoch", brain.keyEpoch)
                             .build())
            .add("access", JSONValue(std::move(access)))
            .add("legacy", brain.legacy)
            .add("endlessPages", brain.endlessPages);
        if (brain.snapshot) body.add("snapshot", *brain.snapshot);
        fake().control("PUT", controlPath(brain.id), body.build());
    }

    // The view of a brain that `ownerId` owns at the key epoch, with the
    // invitations given, as the fake lists it.
    static JSONValue ownedBrainView(const std::string& id, const std::string& ownerId, std::int64_t keyEpoch,
                                    JSONArray invites) {
        return JSONObjectBuilder(8)
            .add("id", id)
            .add("token", "token-" + id)
            .add("name", "Brain " + id)
            .add("color", "#336699")
            .add("updatedAt", 1)
            .add("keyEpoch", keyEpoch)
            .add("ownerId", ownerId)
            .add("invites", JSONValue(std::move(invites)))
            .build();
    }

    static std::int64_t appendRecords(const std::string& brainId, const std::vector<VaultRecord>& records) {
        JSONArray array;
        for (const VaultRecord& record : records) array.push_back(record.toJSON());
        const JSONValue answer =
            fake().control("POST", controlPath(brainId) + "/records",
                           JSONObjectBuilder(1).add("records", JSONValue(std::move(array))).build());
        return static_cast<std::int64_t>(*answer.find("head")->numberValue());
    }

    // The pull's way to the service: this client's record reads.
    [[nodiscard]] SharedBrains::RecordReader reader(std::size_t pageLimit = sharedRecordPageLimit) {
        return [this, pageLimit](const std::string& id, std::int64_t after) {
            return sharedBrainRecords(*client, id, after, pageLimit);
        };
    }

    // One poll as the app runs it up to the pull.
    [[nodiscard]] SharedBrains::PullResult poll(const std::vector<SharedBrainScope>& local,
                                                const std::optional<crypto::P256PrivateKey>& privateKey) {
        const SharedBrainList list = sharedBrains(*client, SharedBrains::since(local));
        return SharedBrains::pull(list.brains, local, privateKey, reader());
    }

    AccountKeys keys;
};

}  // namespace vevu::fixtures
