// The reads that may wait for a keyring prompt run on the pool and resume
// on the main thread, with the value or the same typed failure.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "MemorySecretBackend.hpp"
#include "Vevu/services/secrets/KeychainLaunch.hpp"
#include "model/JSONWriter.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu::secrets {
namespace {

using fixtures::MemorySecretBackend;

struct LaunchStore {
    std::vector<std::string> journal;
    std::shared_ptr<MemorySecretBackend> keyring = std::make_shared<MemorySecretBackend>("keyring", journal);
    std::shared_ptr<MemorySecretBackend> file = std::make_shared<MemorySecretBackend>("file", journal);
    std::shared_ptr<KeychainStore> store = std::make_shared<KeychainStore>("app.vevu.macos.vault", keyring, file, "");
};

// What a launch read, in a copyable form, and the thread it resumed on.
struct LaunchSeen {
    DeviceSecurityState securityState;
    bool hasWrappedKey = false;
    bool sessionMatches = false;
    std::thread::id resumedOn;
};

async::Task<LaunchSeen> launchAndLook(std::shared_ptr<KeyStore> store) {
    const LaunchSecrets secrets = co_await readLaunchSecrets(std::move(store));
    co_return LaunchSeen{secrets.securityState, secrets.hasWrappedKey,
                         secrets.session && *secrets.session == std::string_view("sess-7f3a"),
                         std::this_thread::get_id()};
}

TEST(KeychainLaunch, TheLaunchReadsRunOffTheMainThreadAndResumeOnIt) {
    LaunchStore launch;
    DeviceSecurityState unlocked;
    unlocked.lastUnlockAt = 1'700'000'000'000.0;
    launch.keyring->hold(KeyStore::securityAccount, toJSONText(unlocked.toJSON()));
    launch.file->hold(KeyStore::sessionAccount, "sess-7f3a");
    fixtures::ModelRuntime rt;

    const LaunchSeen seen = rt.run(launchAndLook(launch.store));

    EXPECT_EQ(seen.securityState, unlocked);
    EXPECT_FALSE(seen.hasWrappedKey);
    EXPECT_TRUE(seen.sessionMatches);
    EXPECT_EQ(seen.resumedOn, std::this_thread::get_id());
    // The session was only in the file: the launch read moved it.
    EXPECT_EQ(launch.keyring->item(KeyStore::sessionAccount), "sess-7f3a");
}

TEST(KeychainLaunch, UnwrapOffTheMainThreadKeepsItsTypedFailure) {
    LaunchStore launch;
    fixtures::ModelRuntime rt;

    try {
        (void)rt.run(unwrapOffMain(launch.store));
        ADD_FAILURE() << "unwrapped";
    } catch (const KeyStoreError& error) {
        EXPECT_EQ(error.kind(), KeyStoreError::Kind::unwrapFailed);
    }
}

}  // namespace
}  // namespace vevu::secrets
