#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "crypto/WrapKeys.hpp"
#include "platform/crypto/Base64.hpp"
#include "shared/SharedBrainStore.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace model_shared_brains_tests {

using fixtures::AppModelParts;

// Plays the vault's data key: it seals the account's private key in config() and is what unlock
// gives the model.
const crypto::SymmetricKey dataKey = fixtures::keyOf(3);

// An account's key pair and the vault configuration that keeps its private
// half under the data key.
struct Account {
    // Generated anew for each Account, so a wrap made for one does not open with another.
    crypto::P256PrivateKey privateKey = crypto::P256PrivateKey::generate();

    [[nodiscard]] VaultConfigV2 config() const {
        const crypto::SecureBytes d = privateKey.rawScalar();
        // The private key as a JWK, with the scalar d in unpadded base64url as that format
        // requires. The public half is stored separately, in the clear.
        const JSONObject jwk{{"kty", "EC"},
                             {"crv", "P-256"},
                             {"d", crypto::base64::encodeUrlUnpadded(crypto::Bytes(d.begin(), d.end()))}};
        VaultConfigV2 config;
        config.wrapPublicJwk = WrapKeys::publicJwk(privateKey.publicKey());
        config.wrapPrivateWrap = Vault::encryptJSON(JSONValue(jwk), dataKey);
        return config;
    }
    // Needs only the public half, which is how a brain key can be handed to an account without
    // knowing its private key.
    [[nodiscard]] BrainKeyWrap wrap(const crypto::SymmetricKey& brainKey) const {
        return WrapKeys::wrapBrainKey(brainKey, WrapKeys::publicJwk(privateKey.publicKey()));
    }
};

// A paged shared brain holding one todo sealed with its key.
SharedBrainScope scopeNamed(const std::string& id, const std::string& name, std::optional<BrainKeyWrap> wrap,
                            const crypto::SymmetricKey& brainKey) {
    SharedBrainScope scope;
    scope.id = id;
    scope.token = "token-" + id;
    scope.name = name;
    scope.color = "#336699";
    scope.role = "editor";
    scope.keyEpoch = 1;
    scope.revision = 3;
    scope.wrap = std::move(wrap);
    scope.rows = VaultSnapshot::empty();
    // The row is sealed with the brain key itself, independently of the wrap, so the caller has to
    // pass a wrap of that same key if the brain is meant to open.
    scope.rows.todos = {Seal::todo(fixtures::openTodo(id + "-todo", "todo of " + name), brainKey)};
    scope.paged = true;
    return scope;
}

std::vector<std::string> namesOf(const std::vector<SharedBrainContents>& brains) {
    std::vector<std::string> names;
    // Puts the state into the text, as in "Gamma (locked)", so one comparison covers order and
    // locking together.
    for (const auto& brain : brains) names.push_back(brain.name + (brain.locked ? " (locked)" : ""));
    return names;
}

class AppModelSharedBrains : public ::testing::Test {
protected:
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    Account account;
    // Writes to the folder inside the model's data folder from which loadSharedBrains reads, so
    // what a test saves here is what the model finds.
    SharedBrainStore store{parts.data.path() / "Shared brains"};
    const crypto::SymmetricKey alphaKey = fixtures::keyOf(11);
    const crypto::SymmetricKey betaKey = fixtures::keyOf(12);
    const crypto::SymmetricKey gammaKey = fixtures::keyOf(13);

    // Three brains kept on disk; the key of the third is wrapped for
    // another account, so it does not open here.
    void keepThreeBrains() {
        // Its private key is gone when this function returns, so nothing in the test can open the
        // third brain.
        const Account stranger;
        // Saved out of name order and with mixed case. Sorting by bytes would put "Gamma" before
        // "beta", so the expected Alpha, beta, Gamma shows that case is ignored.
        store.save({scopeNamed("shared-b", "beta", account.wrap(betaKey), betaKey),
                    scopeNamed("shared-g", "Gamma", stranger.wrap(gammaKey), gammaKey),
                    scopeNamed("shared-a", "Alpha", account.wrap(alphaKey), alphaKey)},
                   {});
    }
    // The configuration is set before the key, so it is already in place when observers hear of
    // the key. An empty one models an account without a wrapped private key.
    void unlock(std::optional<VaultConfigV2> config) {
        model->vaultConfig.set(std::move(config));
        model->dek.set(dataKey);
    }
};

TEST_F(AppModelSharedBrains, WithoutAnyKeptBrainTheListsStayEmptyAndRemindersArePlanned) {
    unlock(account.config());
    model->loadSharedBrains();
    EXPECT_TRUE(model->sharedScopes->empty() && model->sharedKeys->empty() && model->sharedBrains->empty());
    // Finding nothing to load must not end the call early, since the account's own reminders still
    // need planning.
    EXPECT_TRUE(model->lastReminderPlan.get());
}

TEST_F(AppModelSharedBrains, KeptBrainsOpenWithTheAccountKeyInNameOrderAndOneThatDoesNotOpenStaysLocked) {
    keepThreeBrains();
    unlock(account.config());

    model->loadSharedBrains();

    EXPECT_EQ(model->sharedScopes->size(), 3u);
    std::vector<std::string> keyed;
    for (const auto& [id, key] : model->sharedKeys.get()) keyed.push_back(id);
    // The key of "shared-g" is absent because its wrap is for another account, yet its scope is
    // still counted above.
    EXPECT_EQ(keyed, (std::vector<std::string>{"shared-a", "shared-b"}));
    EXPECT_EQ(namesOf(model->sharedBrains.get()), (std::vector<std::string>{"Alpha", "beta", "Gamma (locked)"}));
    // The sealed row was opened with the unwrapped key, which shows that the key fits and not
    // merely that one was found.
    ASSERT_EQ(model->sharedBrains.get()[0].todos.size(), 1u);
    EXPECT_EQ(model->sharedBrains.get()[0].todos[0].title, "todo of Alpha");
    EXPECT_TRUE(model->lastReminderPlan.get());
}

TEST_F(AppModelSharedBrains, WithoutAnAccountKeyTheScopesLoadAndNoBrainOpens) {
    keepThreeBrains();
    // Without a wrapped private key the chain breaks at its first link, so even the brains wrapped
    // for this account stay locked.
    unlock(VaultConfigV2{});

    model->loadSharedBrains();

    EXPECT_EQ(model->sharedScopes->size(), 3u);
    EXPECT_TRUE(model->sharedKeys->empty());
    EXPECT_EQ(namesOf(model->sharedBrains.get()),
              (std::vector<std::string>{"Alpha (locked)", "beta (locked)", "Gamma (locked)"}));
}

TEST_F(AppModelSharedBrains, AScopeListEqualToTheOneHeldNotifiesNobody) {
    keepThreeBrains();
    unlock(account.config());
    model->loadSharedBrains();
    int heard = 0;
    (void)model->sharedScopes.observe([&](const auto&) { ++heard; });

    // Reads the same files again, giving a list equal to the one held, and that must not wake the
    // observers.
    model->loadSharedBrains();

    EXPECT_EQ(heard, 0);
}

TEST_F(AppModelSharedBrains, TheFilesOfEachBrainOnThisComputerAreKnown) {
    keepThreeBrains();
    // Built again to lead the store to the files of "shared-a"; the brains on disk stay as
    // keepThreeBrains saved them.
    const SharedBrainScope alpha = scopeNamed("shared-a", "Alpha", account.wrap(alphaKey), alphaKey);
    ASSERT_TRUE(store.files(alpha).write(Vault::encrypt(std::string_view("bytes"), alphaKey), "att-1"));
    unlock(account.config());

    model->loadSharedBrains();

    // Brains without files get no entry, so "shared-b" and "shared-g" do not appear in the map.
    EXPECT_EQ(model->sharedFilesOnDevice.get(),
              (std::map<std::string, AppModel::Strings>{{"shared-a", AppModel::Strings{"att-1"}}}));
}

TEST_F(AppModelSharedBrains, AWindowShowingASharedBrainThatIsGoneGoesToTheStream) {
    struct Case {
        WindowSection showing;
        WindowSection expected;
    };
    using Kind = WindowSection::Kind;
    // The last case has the id of a brain that is gone but another kind. It stays, which shows
    // that the check applies to shared sections alone.
    const Case cases[] = {
        {WindowSection::of(Kind::shared, "shared-a"), WindowSection::of(Kind::shared, "shared-a")},
        {WindowSection::of(Kind::shared, "shared-gone"), WindowSection::of(Kind::stream)},
        {WindowSection::of(Kind::brain, "shared-gone"), WindowSection::of(Kind::brain, "shared-gone")},
    };
    keepThreeBrains();
    unlock(account.config());
    for (const Case& c : cases) {
        // Set on each pass, because the case before may have moved the window.
        model->setWindowSection(c.showing);
        model->loadSharedBrains();
        EXPECT_EQ(model->windowSection.get(), c.expected) << c.showing.id;
    }
}

// Own reminders and those of shared todos assigned to this account, by fire
// time; at one time the own one comes first.
class AppModelReminderPlan : public ::testing::Test {
protected:
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    void SetUp() override {
        // Pins the clock, so that due times lie a known distance ahead and the plan time can be
        // compared exactly.
        parts.rt.clock.setWallMillis(AppModelParts::startMs);
        const double hour = 3'600'000;
        // The id doubles as the title, and the time is in milliseconds like startMs.
        const auto dueTodo = [](const std::string& id, double at) {
            Todo todo = fixtures::openTodo(id, id);
            todo.dueAt = at;
            return todo;
        };
        VevuAccount me;
        me.id = "acct-me";
        me.email = "me@example.test";
        model->account.set(me);
        model->todos.set({dueTodo("own-late", AppModelParts::startMs + 3 * hour),
                          dueTodo("own-tie", AppModelParts::startMs + 2 * hour)});
        SharedBrainContents brain;
        brain.id = "shared-1";
        brain.name = "Team";
        brain.todos = {dueTodo("shared-tie", AppModelParts::startMs + 2 * hour),
                       dueTodo("shared-early", AppModelParts::startMs + hour),
                       dueTodo("shared-theirs", AppModelParts::startMs + hour)};
        // "shared-theirs" is due at the same time as "shared-early" but assigned to someone else,
        // so the assignment is the sole reason it is left out.
        brain.assignees = {{"shared-tie", "acct-me"}, {"shared-early", "acct-me"}, {"shared-theirs", "acct-other"}};
        model->sharedBrains.set({brain});
    }
};

TEST_F(AppModelReminderPlan, OwnAndAssignedSharedRemindersComeByTimeOwnFirstOnATie) {
    std::vector<std::string> ids;
    for (const LocalReminder& reminder : model->localReminderPlan()) ids.push_back(reminder.id);
    // Due one, two, two and three hours after the start. At two hours "own-tie" precedes
    // "shared-tie".
    EXPECT_EQ(ids, (std::vector<std::string>{"shared-early", "own-tie", "shared-tie", "own-late"}));
}

TEST_F(AppModelReminderPlan, IsHandedToTheSchedulerOnlyWhileUnlocked) {
    model->syncLocalReminders();
    parts.rt.drain();
    EXPECT_EQ(model->lastReminderPlan.get(), std::nullopt);
    EXPECT_TRUE(parts.notifications.pending.empty());

    model->dek.set(dataKey);
    model->syncLocalReminders();
    parts.rt.drain();
    // The clock has not moved since SetUp, so the plan carries the start time.
    EXPECT_EQ(model->lastReminderPlan.get(), AppModelParts::startMs);
    std::vector<std::string> pending;
    for (const auto& entry : parts.notifications.pending) pending.push_back(entry.request.identifier);
    // Sorted because the order in which requests reach the scheduler is not what is tested.
    std::sort(pending.begin(), pending.end());
    EXPECT_EQ(pending, (std::vector<std::string>{"vevu.local.own-late", "vevu.local.own-tie", "vevu.local.shared-early",
                                                 "vevu.local.shared-tie"}));
}

}  // namespace model_shared_brains_tests
}  // namespace vevu
