/*
 * Runs closures and vault unlocks away from the calling thread and collects their outcome through
 * futures. A result or an exception stays in the future until get() hands it to the caller. The
 * unlock test uses a small vault whose key is known, so each way in can be compared with it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "VaultTestSupport.hpp"
#include "crypto/OffMain.hpp"
#include "crypto/VaultAsync.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;

TEST(OffMain, RunsOnAnotherThreadAndHandsBackTheResult) {
    const auto caller = std::this_thread::get_id();
    auto future = Vault::offMain([] { return std::this_thread::get_id(); });
    EXPECT_NE(future.get(), caller);
    EXPECT_EQ(Vault::offMain([] { return std::string("done"); }).get(), "done");
}

TEST(OffMain, RethrowsTheClosuresError) {
    auto future = Vault::offMain([]() -> int { throw VevuCryptoError(Kind::weakPassphrase); });
    EXPECT_EQ(fixtures::vault::cryptoErrorOf([&] { future.get(); }), Kind::weakPassphrase);
}

TEST(OffMain, CallerKeepsRunningWhileTheWorkIsUnderWay) {
    std::promise<void> release;
    // A shared future can be copied into the closure, which a plain std::future cannot.
    auto released = release.get_future().share();
    auto future = Vault::offMain([released] {
        released.wait();
        return 7;
    });
    // The work cannot finish before the caller releases it: had offMain run
    // it on this thread, this line would never be reached.
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(10)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(future.get(), 7);
}

TEST(VaultAsync, UnlocksOffTheCallersThread) {
    const auto vault = fixtures::vault::makeSmallVault("correct horse battery");
    // The line break at the end is not part of the passphrase: the typed variant has to drop it
    // for the unlock to succeed.
    auto byPassphrase = Vault::async::unlockWithTypedPassphrase(SecretString("correct horse battery\n"), vault.config);
    auto byCode = Vault::async::unlockWithRecoveryCode(SecretString(vault.secretKey), vault.config);
    // Starting this one does not throw; the wrong passphrase shows only at get().
    auto wrong = Vault::async::unlockWithPassphrase(SecretString("not the passphrase"), vault.config);
    EXPECT_EQ(byPassphrase.get(), vault.dek);
    EXPECT_EQ(byCode.get(), vault.dek);
    EXPECT_EQ(fixtures::vault::cryptoErrorOf([&] { wrong.get(); }), Kind::decryptFailed);
}

}  // namespace
}  // namespace vevu
