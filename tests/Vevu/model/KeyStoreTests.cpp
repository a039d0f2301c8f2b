// The key store as the model uses it: the operations it calls over a
// backend's primitives, the default security state, failures that never
// reach the model, and a session token that never reaches the log.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/ports/KeyStore.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/trace/BootTrace.hpp"
#include "identity/IdentityClient.hpp"
#include "model/JSONWriter.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/LogCapture.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace {

using async::Task;
using crypto::SecretString;

// An item that is absent, malformed or of an unknown policy gives the default state, so unusable
// text in the store costs the settings but does not throw into the caller.
TEST(KeyStore, TheSecurityStateIsTheStoredOneOrTheDefault) {
    DeviceSecurityState unlocked;
    unlocked.policy = BiometricPolicy::untilExplicitLock;
    unlocked.lastUnlockAt = 1'700'000'000'000;
    unlocked.hasWrappedDek = true;
    const struct {
        const char* name;
        std::optional<std::string> stored;
        DeviceSecurityState expected;
    } cases[] = {
        {"absent", std::nullopt, {}},
        {"stored", toJSONText(unlocked.toJSON()), unlocked},
        {"not JSON", "{policy", {}},
        {"an unknown policy", R"({"policy":"sometimes","hasWrappedDek":false})", {}},
    };
    for (const auto& c : cases) {
        fixtures::FakeKeyStore keys;
        // A null `stored` leaves the item out altogether, which is a different path from an item
        // whose text cannot be read.
        if (c.stored) keys.hold(KeyStore::securityAccount, *c.stored);
        EXPECT_EQ(keys.securityState(), c.expected) << c.name;
    }
}

TEST(KeyStore, SavesLoadsAndRemovesItemsByAccount) {
    fixtures::FakeKeyStore keys;
    EXPECT_FALSE(keys.hasWrappedKey());
    keys.save(KeyStore::dekAccount, SecretString("wrapped"));
    keys.saveSession(SecretString("sess-1"));
    // Saving again under the same account replaces the item: the load below must give "sess-2",
    // not the first value.
    keys.saveSession(SecretString("sess-2"));
    EXPECT_TRUE(keys.hasWrappedKey());
    const auto session = keys.load(KeyStore::sessionAccount);
    ASSERT_TRUE(session);
    EXPECT_EQ(*session, "sess-2");

    keys.remove(KeyStore::dekAccount);
    EXPECT_FALSE(keys.hasWrappedKey());
    EXPECT_EQ(keys.item(KeyStore::sessionAccount), "sess-2");
}

TEST(KeyStore, DeleteAllRemovesTheFourItemsInOrder) {
    fixtures::FakeKeyStore keys;
    for (const auto account :
         {KeyStore::dekAccount, KeyStore::kekAccount, KeyStore::sessionAccount, KeyStore::securityAccount}) {
        keys.hold(account, "x");
    }
    // An item under an account the store does not own; it must outlive deleteAll(), which is why
    // the size ends at 1.
    keys.hold("other", "kept");
    keys.deleteAll();
    // The whole call list is compared, so an extra backend call or another order fails too. hold()
    // plants items without adding to `calls`.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"erase wrapped-dek", "erase wrap-kek", "erase session",
                                                    "erase security-policy"}));
    EXPECT_EQ(keys.size(), 1u);
}

TEST(KeyStore, AFailingStoreReadsAsEmptyAndLogsItsSavesWithoutTheValue) {
    fixtures::LogCapture log;
    fixtures::FakeKeyStore keys;
    // Planted before the failure is switched on, so the empty reads below come from the failure
    // and not from a missing item.
    keys.hold(KeyStore::sessionAccount, "sess-kept");
    keys.failure = KeyStoreError::Kind::unavailable;

    EXPECT_EQ(keys.load(KeyStore::sessionAccount), std::nullopt);
    EXPECT_FALSE(keys.hasWrappedKey());
    EXPECT_EQ(keys.securityState(), DeviceSecurityState{});
    EXPECT_NO_THROW(keys.saveSession(SecretString("sess-new")));
    // Erasing fails as well here, and the model must not see that either: signing out goes on
    // although the items stay behind.
    EXPECT_NO_THROW(keys.deleteAll());

    EXPECT_TRUE(log.contains("save session: unavailable"));
    EXPECT_FALSE(log.contains("sess-new"));
    // The failure has to be lifted before the item can be judged: the old session has survived
    // both the failed save and the failed erase.
    keys.failure.reset();
    EXPECT_EQ(keys.item(KeyStore::sessionAccount), "sess-kept");
}

TEST(KeyStoreError, TellsACancelledPrompt) {
    using Kind = KeyStoreError::Kind;
    EXPECT_TRUE(KeyStoreError::isUserCancel(std::make_exception_ptr(KeyStoreError(Kind::cancelled))));
    EXPECT_FALSE(KeyStoreError::isUserCancel(std::make_exception_ptr(KeyStoreError(Kind::unwrapFailed))));
    // The type and kind of the exception decide, not its text: a foreign exception that says
    // "cancelled" is no cancelled prompt.
    EXPECT_FALSE(KeyStoreError::isUserCancel(std::make_exception_ptr(std::runtime_error("cancelled"))));
    // A null pointer holds no exception, and rethrowing one is undefined, so it has to be answered
    // without a rethrow.
    EXPECT_FALSE(KeyStoreError::isUserCancel(nullptr));
}

// A session saved through the key store, read back at the next launch and
// used by the identity client, with the whole log at debug level.
class SessionTokenLogTest : public fixtures::FakeServiceTest {};

TEST_F(SessionTokenLogTest, TheSessionTokenNeverReachesTheLog) {
    fixtures::LogCapture log;
    const fixtures::FakeAccountSession account = fake().createAccount("ana@example.test");
    fixtures::ModelRuntime rt;
    BootTrace trace(rt.clock, rt.clock.nowMillis());
    fixtures::FakeKeyStore keys;

    keys.saveSession(SecretString(account.session));
    keys.failure = KeyStoreError::Kind::unavailable;
    keys.saveSession(SecretString(account.session));  // a failing save logs its account
    // Without this reset the load below would find nothing, and the client would ask the service
    // without a token.
    keys.failure.reset();

    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(fake().origin());
    auto client = std::make_shared<IdentityClient>(endpoints, keys.load(KeyStore::sessionAccount), "Vevu tests",
                                                   std::nullopt, std::make_shared<http::HttpTransport>());
    // The captures of a coroutine lambda live in the closure, not in the coroutine frame. `me` is
    // therefore a named local that outlives rt.run(); calling a temporary lambda here would leave
    // `client` dangling after the first suspension.
    const auto me = [client]() -> Task<std::string> {
        auto askService = [client](std::stop_token stop) { return client->me(stop); };
        const VevuAccount signedIn = co_await async::offMain(askService);
        co_return signedIn.id;
    };
    EXPECT_EQ(rt.run(trace.bootMeasureAsync("identity me", me())), account.accountId);
    client->logout();

    // These two lines prove that the failing save and the identity call were logged at all.
    // Without them the check for the token would also pass on an empty log.
    ASSERT_TRUE(log.contains("save session: unavailable"));
    ASSERT_TRUE(log.contains("identity me took"));
    EXPECT_FALSE(log.contains(account.session));
}

}  // namespace
}  // namespace vevu
