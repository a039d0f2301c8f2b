// Models of several accounts signed in to the fake identity service over
// loopback, each with an open vault whose configuration keeps the account's
// key-agreement pair, and shared brains made on the fake for them: a brain
// key wrapped for each member, todos sealed with it and assigned to one.
//
//     class MyTest : public fixtures::SharedBrainModelTest {};
//     TEST_F(MyTest, ...) {
//         Member ana = member("ana@example.test");
//         putBrain("s1", {&ana});
//         appendTodo("s1", "t1", "Water the plants", ana);
//         ana.poll();
//     }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "crypto/WrapKeys.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/text/PercentEncoding.hpp"
#include "shared/SharedBrainStore.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::fixtures {

// One account on one computer: its model, signed in with an open vault.
struct SharedMember {
    FakeAccountSession account;
    crypto::P256PrivateKey privateKey = crypto::P256PrivateKey::generate();
    crypto::SymmetricKey dataKey = crypto::SymmetricKey::random();
    std::unique_ptr<AppModelParts> parts = std::make_unique<AppModelParts>();
    std::unique_ptr<AppModel> model;

    [[nodiscard]] JSONObject publicJwk() const { return WrapKeys::publicJwk(privateKey.publicKey()); }
    [[nodiscard]] BrainKeyWrap wrap(const crypto::SymmetricKey& brainKey) const {
        return WrapKeys::wrapBrainKey(brainKey, publicJwk());
    }
    // A configuration that keeps the private half under the data key.
    [[nodiscard]] VaultConfigV2 config() const {
        const crypto::SecureBytes d = privateKey.rawScalar();
        const JSONObject jwk{{"kty", "EC"},
                             {"crv", "P-256"},
                             {"d", crypto::base64::encodeUrlUnpadded(crypto::Bytes(d.begin(), d.end()))}};
        VaultConfigV2 config;
        config.wrapPublicJwk = publicJwk();
        config.wrapPrivateWrap = Vault::encryptJSON(JSONValue(jwk), dataKey);
        return config;
    }

    // A model over this computer's data folder, signed in and unlocked.
    void start(const std::string& origin) {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(origin);
        model = parts->makeModel(endpoints);
        model->identity->setSessionToken(crypto::SecretString(account.session));
        dynamic_cast<FakeKeyStore&>(*model->keyStore).hold(KeyStore::sessionAccount, account.session);
        VevuAccount signedIn;
        signedIn.id = account.accountId;
        signedIn.email = account.email;
        model->account.set(signedIn);
        model->signedIn.set(true);
        model->vaultConfig.set(config());
        model->dek.set(dataKey);
    }

    void poll() { parts->rt.run(model->pullSharedBrains()); }
    bool check(const std::string& todoId, bool done = true) {
        return parts->rt.run(model->setSharedTodoDone(todoId, done));
    }
    [[nodiscard]] std::optional<Todo> sharedTodo(const std::string& todoId) const {
        for (const SharedBrainContents& brain : model->sharedBrains.get()) {
            for (const Todo& todo : brain.todos) {
                if (todo.id == todoId) return todo;
            }
        }
        return std::nullopt;
    }
    // The shared brains on disk once every save handed over has run.
    [[nodiscard]] std::vector<SharedBrainScope> kept() const {
        model->flushSharedBrainSaves();
        return SharedBrainStore(parts->data.path() / "Shared brains").load();
    }
    [[nodiscard]] std::size_t queued(const std::string& brainId) const {
        for (const SharedBrainScope& scope : model->sharedScopes.get()) {
            if (scope.id == brainId) return scope.pendingTodos.size();
        }
        return 0;
    }
};

class SharedBrainModelTest : public FakeServiceTest {
protected:
    [[nodiscard]] SharedMember member(const std::string& email) {
        SharedMember member;
        member.account = fake().createAccount(email);
        member.start(fake().origin());
        return member;
    }

    static std::string controlPath(const std::string& brainId) {
        return "/_fake/shared-brains/" + text::percentEncodeKeepingAlphanumerics(brainId, "-_").value_or(brainId);
    }

    // A brain named `name` at key epoch 1 whose key is wrapped for each
    // member; `wrapFor` replaces a
    // member's wrap (a damaged one, say); the members of `unreadFor` have
    // it unread. The list shows the log's place, or `snapshot` when given
    // (JSON null: none, so that nothing is new).
    void putBrain(const std::string& id, const std::string& name, const std::vector<const SharedMember*>& members,
                  const std::map<std::string, JSONValue>& wrapFor = {}, const std::set<std::string>& unreadFor = {},
                  const std::optional<JSONValue>& snapshot = std::nullopt) {
        JSONObject access;
        for (const SharedMember* holder : members) {
            const std::string& accountId = holder->account.accountId;
            const auto replaced = wrapFor.find(accountId);
            const JSONValue wrap = replaced != wrapFor.end() ? replaced->second : wrapOf(id, *holder);
            access.set(accountId, JSONObjectBuilder(3)
                                      .add("role", "editor")
                                      .add("wrap", wrap)
                                      .add("unread", unreadFor.contains(accountId))
                                      .build());
        }
        const JSONValue view = JSONObjectBuilder(6)
                                   .add("id", id)
                                   .add("token", "token-" + id)
                                   .add("name", name)
                                   .add("color", "#336699")
                                   .add("updatedAt", 1)
                                   .add("keyEpoch", 1)
                                   .build();
        JSONObjectBuilder body(4);
        body.add("view", view).add("access", JSONValue(std::move(access))).add("membersFromAccess", true);
        if (snapshot) body.add("snapshot", *snapshot);
        fake().control("PUT", controlPath(id), body.build());
    }

    // Each brain's key, made once per id.
    [[nodiscard]] const crypto::SymmetricKey& brainKey(const std::string& id) {
        auto found = brainKeys_.find(id);
        if (found == brainKeys_.end()) found = brainKeys_.emplace(id, crypto::SymmetricKey::random()).first;
        return found->second;
    }

    // The brain key wrapped for the member, made once per brain and member
    // so that a brain put again lists the same wrap.
    [[nodiscard]] JSONValue wrapOf(const std::string& brainId, const SharedMember& holder) {
        const std::string key = brainId + "\n" + holder.account.accountId;
        auto found = wraps_.find(key);
        if (found == wraps_.end()) found = wraps_.emplace(key, holder.wrap(brainKey(brainId)).toJSON()).first;
        return found->second;
    }

    // An open todo of the brain, sealed with its key, as a member's device
    // writes it; assigned to `assignee` when given.
    void appendTodo(const std::string& brainId, const std::string& todoId, const std::optional<std::string>& title,
                    const std::optional<std::string>& assigneeId) {
        Todo todo = openTodoMadeAt(1000, todoId, title.value_or(""));
        JSONObject row = *Seal::todo(todo, brainKey(brainId)).toJSON().objectValue();
        if (!title) row.erase("title");
        if (assigneeId) row.set("assigneeAccountId", JSONValue(*assigneeId));
        appendRow(brainId, todoId, std::move(row));
    }
    void appendRow(const std::string& brainId, const std::string& id, JSONObject row) {
        const JSONValue record = JSONObjectBuilder(3)
                                     .add("collection", "todos")
                                     .add("id", id)
                                     .add("payload", JSONValue(std::move(row)))
                                     .build();
        fake().control("POST", controlPath(brainId) + "/records",
                       JSONObjectBuilder(1).add("records", JSONValue(JSONArray{record})).build());
    }

    // "METHOD path" of the requests after `after`.
    [[nodiscard]] static std::vector<std::string> requestLines(std::uint64_t after = 0) {
        std::vector<std::string> lines;
        for (const CapturedRequest& request : fake().requests(after))
            lines.push_back(request.method + " " + request.path);
        return lines;
    }
    [[nodiscard]] static std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    [[nodiscard]] static std::uint64_t lastRequest() {
        const auto all = fake().requests();
        return all.empty() ? 0 : all.back().sequence;
    }

private:
    std::map<std::string, crypto::SymmetricKey> brainKeys_;
    std::map<std::string, JSONValue> wraps_;
};

}  // namespace vevu::fixtures
