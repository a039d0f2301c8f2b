// A model signed in to the fake identity service over loopback with its
// vault open, for the tests of attachment file downloads: attachment rows
// without their bytes, blobs on the fake, and what the fake was asked.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/text/PercentEncoding.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/SealedEnvelopes.hpp"
#include "tests/Vevu/model/FileRows.hpp"

namespace vevu::fixtures {

class FileFetchTest : public FakeServiceTest {
protected:
    AppModelParts parts;
    FakeAccountSession account;
    std::unique_ptr<AppModel> model;

    void SetUp() override {
        FakeServiceTest::SetUp();
        account = fake().createAccount("ana@example.test");
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        model.reset();  // one model per data folder
        model = parts.makeModel(endpoints);
        model->files.clear();
        model->identity->setSessionToken(crypto::SecretString(fake().openSession(account.accountId)));
        model->signedIn.set(true);
        model->dek.set(keyOf(3));
        VevuAccount me;
        me.id = account.accountId;
        me.email = account.email;
        model->account.set(me);
    }
    void TearDown() override {
        // Nothing of the model may run on once it is gone.
        (void)parts.rt.main.runUntil([&] { return idle(); }, std::chrono::seconds(20));
    }

    [[nodiscard]] bool idleQueue() const {
        const auto& tail = model->vaultWriteTail.get();
        return !tail || tail->done();
    }
    [[nodiscard]] bool idle() const { return model->filesLoading->empty() && idleQueue(); }
    // Runs the model until no file is loading and the write queue is idle.
    void settle() {
        ASSERT_TRUE(parts.rt.main.runUntil([&] { return idle(); }, std::chrono::seconds(20)));
        parts.rt.drain();
        ASSERT_TRUE(parts.rt.main.runUntil([&] { return idle(); }, std::chrono::seconds(20)));
    }
    // Runs the model until `done` holds, asking also while the main thread
    // waits for the pool or the network (the fake's state, say).
    void runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never came";
            (void)parts.rt.main.runUntil(done, std::chrono::milliseconds(10));
        }
    }

    // The blob on the service, of the account or of a shared brain.
    void blobOnService(const std::string& id, const std::string& owner = "") {
        const std::string who = owner.empty() ? account.accountId : owner;
        fake().control("PUT", "/_fake/blobs/" + text::percentEncodeKeepingAlphanumerics(who).value() + "/" + id,
                       JSONValue(JSONObject{{"envelope", blobOf(id).toJSON()}, {"noteId", JSONValue("note-1")}}));
    }

    // The ids of each blob request the fake received, in order, as
    // "a b|c d".
    [[nodiscard]] std::string askedGroups() const {
        std::string groups;
        for (const CapturedRequest& request : fake().requests()) {
            if (request.path != "/v1/sync/blobs" || !request.query) continue;
            std::string ids = request.query->substr(4, request.query->find('&') - 4);
            for (char& c : ids) c = c == ',' ? ' ' : c;
            groups += (groups.empty() ? "" : "|") + ids;
        }
        return groups;
    }
    [[nodiscard]] std::size_t blobRequests() const {
        std::size_t count = 0;
        for (const CapturedRequest& request : fake().requests()) count += request.path == "/v1/sync/blobs";
        return count;
    }
};

}  // namespace vevu::fixtures
