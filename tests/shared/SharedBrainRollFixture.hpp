// An owner and an invitee of one shared brain on the fake service, each
// with a signed-in client and a key pair of their own, and the brain's rows
// sealed as members' devices write them: notes, a tag, a todo assigned to
// the invitee, a comment, and attachments held inline or only on the
// service.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "SharedFixtures.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "shared/AcceptedInvites.hpp"
#include "shared/SharedBrainInviteCalls.hpp"
#include "shared/SharedBrainRollServer.hpp"
#include "support/BlobFixtures.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu::fixtures {

class SharedBrainRollTest : public SharedBrainServiceTest {
protected:
    void startAfresh() override {
        SharedBrainServiceTest::startAfresh();
        ben = fake().createAccount("ben@example.test");
        benClient = makeClient(ben.session);
        server = std::make_unique<IdentityRollServer>(*client);
    }

    // The invitation of ben, answered: accepted with ben's wrap key.
    [[nodiscard]] JSONValue acceptedInvite() const {
        return JSONObjectBuilder(5)
            .add("email", ben.email)
            .add("status", "accepted")
            .add("accountId", ben.accountId)
            .add("wrapPublicJwk", benKeys.publicJwk)
            .add("token", "inv-ben")
            .build();
    }

    // The invitation of ben, still open.
    [[nodiscard]] JSONValue openInvite() const {
        return JSONObjectBuilder(3).add("email", ben.email).add("status", "pending").add("token", "inv-ben").build();
    }

    // A brain owned by this test's account at the key epoch, its key
    // wrapped for the owner, with the invitations given; its members are
    // listed as they stand.
    void putOwnedBrain(const std::string& id, JSONArray invites, std::int64_t keyEpoch = 3) const {
        const JSONValue view = ownedBrainView(id, account.accountId, keyEpoch, std::move(invites));
        JSONObject access;
        access.set(account.accountId,
                   JSONObjectBuilder(2).add("role", "owner").add("wrap", wrapFor(oldKey, keys)).build());
        fake().control("PUT", controlPath(id),
                       JSONObjectBuilder(3)
                           .add("view", view)
                           .add("access", JSONValue(std::move(access)))
                           .add("membersFromAccess", true)
                           .build());
    }

    // The bytes of an attachment, told apart by its id.
    static crypto::Bytes bytesOf(const std::string& attachmentId) {
        const std::string text = "the file " + attachmentId;
        return crypto::Bytes(text.begin(), text.end());
    }

    // An attachment row of note-1 sealed with the old key; its bytes in
    // the row, or held only by the service.
    [[nodiscard]] StoredAttachment attachmentRow(const std::string& id, bool inlineBytes, std::int64_t size = 0) const {
        StoredAttachment row = sealedAttachment(id, "note-1", id + ".txt", oldKey);
        row.size = size > 0 ? size : static_cast<std::int64_t>(bytesOf(id).size());
        row.data = inlineBytes ? Vault::encrypt(bytesOf(id), oldKey) : CipherEnvelope{};
        if (!inlineBytes) {
            fake().control("PUT", "/_fake/blobs/shared-brain:" + brainId + "/" + id,
                           JSONObjectBuilder(3)
                               .add("envelope", Vault::encrypt(bytesOf(id), oldKey))
                               .add("noteId", "note-1")
                               .add("updatedAt", row.updatedAt)
                               .build());
        }
        return row;
    }

    // The brain's rows as its members wrote them: the brain, two notes, a
    // tag, a todo assigned to ben, a comment, then the attachments.
    void writeRows(const std::vector<StoredAttachment>& attachments) {
        std::vector<VaultRecord> records{
            recordOf("brains", brainNamed("brain-" + brainId, "Garden", std::nullopt, brainId)),
            recordOf("notes", sealedNote("note-1", "Roses need water", 10, 20, oldKey)),
            recordOf("notes", sealedNote("note-2", "Tulips in spring", 11, 21, oldKey)),
            recordOf("tags", sealedTag("tag-1", "garden", oldKey)),
        };
        VaultRecord todo = recordOf("todos", sealedTodo("todo-1", "Water the roses", oldKey, 30));
        todo.payload->objectValue()->set("assigneeAccountId", JSONValue(ben.accountId));
        records.push_back(std::move(todo));
        records.push_back(VaultRecord{.collection = "comments",
                                      .id = "comment-1",
                                      .payload = JSONObjectBuilder(3)
                                                     .add("id", "comment-1")
                                                     .add("noteId", "note-1")
                                                     .add("body", Vault::encrypt(std::string_view("Lovely"), oldKey))
                                                     .build()});
        for (const StoredAttachment& row : attachments) records.push_back(recordOf("attachments", row));
        (void)appendRecords(brainId, records);
    }

    // The owner's poll up to the pass: list, pull and the pass itself.
    SharedBrainInvites::Finished ownerPass(const std::vector<SharedBrainScope>& local, double now,
                                           const SharedBrainInvites::Finished* previous = nullptr) {
        const SharedBrainList list = sharedBrains(*client, SharedBrains::since(local));
        SharedBrains::PullResult pulled = SharedBrains::pull(list.brains, local, keys.privateKey, reader());
        return SharedBrainInvites::finishAccepted(list.brains, std::move(pulled.scopes), std::move(pulled.keys),
                                                  keys.publicJwk,
                                                  previous ? previous->failedAt : std::map<std::string, double>(),
                                                  previous ? previous->resealIds : std::map<std::string, std::string>(),
                                                  previous ? previous->busy : std::set<std::string>(), now, *server);
    }

    // The owner's scopes as its first poll leaves them, before any pass.
    [[nodiscard]] SharedBrains::PullResult ownerPull() { return poll({}, keys.privateKey); }

    // The re-seal ids that the staging and members requests carried, in order.
    static std::vector<std::string> resealIdsSent() {
        std::vector<std::string> ids;
        for (const CapturedRequest& request : fake().requests()) {
            if (!request.path.starts_with("/v1/shared-brains/") || request.body.empty()) continue;
            const auto body = JSONValue::tryParse(request.body);
            const JSONValue* id = body ? body->find("resealId") : nullptr;
            if (id && id->stringValue()) ids.push_back(*id->stringValue());
        }
        return ids;
    }

    // The brain as the fake holds it.
    [[nodiscard]] JSONValue heldBrain() const {
        const JSONValue held = fake().control("GET", "/_fake/shared-brains");
        for (const JSONValue& entry : *held.find("brains")->arrayValue()) {
            if (*entry.find("id")->stringValue() == brainId) return *entry.find("brain");
        }
        return JSONValue();
    }

    // The brain's files as the fake's blob area holds them.
    [[nodiscard]] JSONValue heldFiles() const {
        return *fake().control("GET", "/_fake/blobs/shared-brain:" + brainId).find("blobs");
    }

    std::string brainId = "s1";
    SymmetricKey oldKey = keyOf(7);
    FakeAccountSession ben;
    AccountKeys benKeys;
    std::unique_ptr<IdentityClient> benClient;
    std::unique_ptr<IdentityRollServer> server;
};

}  // namespace vevu::fixtures
