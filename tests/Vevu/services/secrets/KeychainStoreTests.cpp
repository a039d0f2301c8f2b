// The secret store's rules over two backends in memory: which backend each
// operation reaches, in what order, what it logs, and how failures and
// cancelled prompts come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MemorySecretBackend.hpp"
#include "Vevu/services/secrets/EnclaveWrap.hpp"
#include "Vevu/services/secrets/KeychainStore.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/JSONWriter.hpp"
#include "support/LogCapture.hpp"

namespace vevu::secrets {
namespace {

using crypto::SecretString;
using fixtures::MemorySecretBackend;

// Used for the text of a log line; both backends are in memory, so nothing is written to this
// folder.
constexpr const char* kFileFolder = "/home/someone/.local/share/Vevu/keystore/app.vevu.macos.vault";

// The keychain log's lines as "<level>: <message>".
std::vector<std::string> keychainLines(const fixtures::LogCapture& log) {
    std::vector<std::string> lines;
    std::istringstream text(log.text());
    std::string line;
    while (std::getline(text, line)) {
        const auto at = line.find("[keychain] ");
        // The tag with its space is 11 characters long, so what remains starts at the level. Lines
        // without the tag are skipped.
        if (at != std::string::npos) lines.push_back(line.substr(at + 11));
    }
    return lines;
}

// Both backends write to one journal, which is what lets a test check the order of calls across
// them. The members have to stay in this order, as each is built from those above it.
struct StoreOverMemory {
    std::vector<std::string> journal;
    std::shared_ptr<MemorySecretBackend> keyring = std::make_shared<MemorySecretBackend>("keyring", journal);
    std::shared_ptr<MemorySecretBackend> file = std::make_shared<MemorySecretBackend>("file", journal);
    KeychainStore store{"app.vevu.macos.vault", keyring, file, kFileFolder};
};

// Exceptions other than KeyStoreError pass through to the test. When nothing is thrown, some kind
// still has to be returned, but the recorded failure fails the test even where unavailable is the
// expected kind.
KeyStoreError::Kind keyStoreFailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const KeyStoreError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no KeyStoreError thrown";
    return KeyStoreError::Kind::unavailable;
}

TEST(KeychainStore, TheServiceNameSaysWhichServicesItsItemsBelongTo) {
    EXPECT_EQ(KeychainStore::serviceFor(IdentityEndpoints::production()), "app.vevu.macos.vault");
    EXPECT_EQ(KeychainStore::serviceFor(IdentityEndpoints::local()), "app.vevu.macos.vault.local-services");
    // The argument does not change the name, so all local services share one set of items, kept
    // apart from production's.
    EXPECT_EQ(KeychainStore::serviceFor(IdentityEndpoints::local(7)), "app.vevu.macos.vault.local-services");
}

TEST(KeychainStore, AnItemOnlyInTheFileMovesIntoTheKeyringWhenRead) {
    StoreOverMemory memory;
    memory.file->hold(KeyStore::sessionAccount, "sess-7f3a");
    const fixtures::LogCapture log;

    const auto loaded = memory.store.load(KeyStore::sessionAccount);

    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->view(), "sess-7f3a");
    EXPECT_EQ(memory.keyring->item(KeyStore::sessionAccount), "sess-7f3a");
    EXPECT_EQ(memory.file->item(KeyStore::sessionAccount), std::nullopt);
    // The log calls the keyring the data protection keychain and the file the login keychain. The
    // first line is the keyring's status for a missing item, the second the file's success.
    EXPECT_EQ(keychainLines(log), (std::vector<std::string>{
                                      "info: load session: -25300",
                                      "info: load session from the login keychain: 0",
                                      "info: moved session to the data protection keychain",
                                  }));
    // Added, read back to compare, and only then taken out of the file.
    EXPECT_EQ(memory.journal,
              (std::vector<std::string>{"keyring read session", "file read session", "keyring add session",
                                        "keyring read session", "file remove session"}));
    // A missing item is not a missing keyring, so reading from the file once does not count as
    // falling back to it.
    EXPECT_FALSE(memory.store.usesFileFallback());
    EXPECT_FALSE(log.contains("sess-7f3a"));
}

TEST(KeychainStore, AnItemStaysInTheFileWhenTheMoveCannotComplete) {
    struct Case {
        const char* name;
        const char* call;
        // Handed out one per call. In the second case the first read of the keyring finds nothing,
        // which starts the move, and the second, the read back, fails.
        std::vector<int> answers;
    };
    const Case cases[] = {
        {"the keyring refuses the item", "add session", {status::notAvailable}},
        {"the keyring cannot read it back", "read session", {status::noSuchItem, status::notAvailable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreOverMemory memory;
        memory.file->hold(KeyStore::sessionAccount, "sess-7f3a");
        memory.keyring->nextAnswers[c.call] = c.answers;
        const fixtures::LogCapture log;

        const auto loaded = memory.store.load(KeyStore::sessionAccount);

        ASSERT_TRUE(loaded.has_value());
        // A failed move must not cost the caller the value: it is still returned, and the file
        // keeps its copy because nothing confirmed the one in the keyring.
        EXPECT_EQ(loaded->view(), "sess-7f3a");
        EXPECT_EQ(memory.file->item(KeyStore::sessionAccount), "sess-7f3a");
        EXPECT_FALSE(log.contains("moved"));
    }
}

TEST(KeychainStore, WithoutAKeyringTheFileAnswersAndKeepsItsItem) {
    StoreOverMemory memory;
    // Stands for a system with no secret service running. Unlike a missing item, this leads to no
    // attempt to move: the log has two lines and the file keeps the item.
    memory.keyring->answerEverything = status::noSecretService;
    memory.file->hold(KeyStore::sessionAccount, "sess-7f3a");
    const fixtures::LogCapture log;

    const auto loaded = memory.store.load(KeyStore::sessionAccount);

    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->view(), "sess-7f3a");
    EXPECT_EQ(memory.file->item(KeyStore::sessionAccount), "sess-7f3a");
    EXPECT_EQ(keychainLines(log), (std::vector<std::string>{
                                      "info: load session: -34018",
                                      "info: load session from the login keychain: 0",
                                  }));
    EXPECT_TRUE(memory.store.usesFileFallback());
}

TEST(KeychainStore, AKeyringFailureOtherThanAMissingItemReadsAsAbsentWithoutAskingTheFile) {
    // Only a missing item or a missing service sends a read on to the file. After a dismissed
    // prompt or another failure the item reads as absent, though the file holds it here, and the
    // journal shows the file was not asked.
    for (const int failure : {status::cancelled, status::notAvailable}) {
        SCOPED_TRACE(failure);
        StoreOverMemory memory;
        memory.keyring->answerEverything = failure;
        memory.file->hold(KeyStore::sessionAccount, "sess-7f3a");

        EXPECT_EQ(memory.store.load(KeyStore::sessionAccount), std::nullopt);
        EXPECT_EQ(memory.journal, std::vector<std::string>{"keyring read session"});
    }
}

TEST(KeychainStore, ASecondSaveReplacesTheFirst) {
    StoreOverMemory memory;
    DeviceSecurityState first;
    first.lastUnlockAt = 1'700'000'000'000.0;
    DeviceSecurityState second = first;
    second.policy = BiometricPolicy::untilExplicitLock;

    memory.store.save(KeyStore::securityAccount, SecretString(toJSONText(first.toJSON())));
    memory.store.save(KeyStore::securityAccount, SecretString(toJSONText(second.toJSON())));

    // The states differ only in their policy, so equality shows that the second save won. One item
    // in the keyring shows it replaced the first instead of standing beside it.
    EXPECT_EQ(memory.store.securityState(), second);
    EXPECT_EQ(memory.keyring->size(), 1U);
    EXPECT_EQ(memory.file->size(), 0U);
}

TEST(KeychainStore, ASaveWithoutAKeyringLandsInTheFileAndSaysWhereOnly) {
    StoreOverMemory memory;
    memory.keyring->answerEverything = status::noSecretService;
    const fixtures::LogCapture log;

    memory.store.saveSession(SecretString("sess-7f3a"));

    EXPECT_EQ(memory.file->item(KeyStore::sessionAccount), "sess-7f3a");
    EXPECT_TRUE(memory.store.usesFileFallback());
    const auto lines = keychainLines(log);
    // The keyring's failure comes first, then a line naming the account and the folder it went to.
    // The value itself must appear in neither.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], "error: save session: -34018");
    EXPECT_NE(lines[1].find("session"), std::string::npos);
    EXPECT_NE(lines[1].find(kFileFolder), std::string::npos);
    EXPECT_FALSE(log.contains("sess-7f3a"));

    // Once a keyring runs again, the next save reaches it.
    memory.keyring->answerEverything.reset();
    memory.store.saveSession(SecretString("sess-8b21"));
    EXPECT_EQ(memory.keyring->item(KeyStore::sessionAccount), "sess-8b21");
    // The save to the keyring also removes the file's older copy; left there, the outdated session
    // could be read again once the keyring is gone.
    EXPECT_EQ(memory.file->item(KeyStore::sessionAccount), std::nullopt);
    EXPECT_FALSE(memory.store.usesFileFallback());
}

TEST(KeychainStore, ASaveTheKeyringRefusesForAnotherReasonNeverReachesTheFile) {
    for (const int failure : {status::cancelled, status::notAvailable}) {
        SCOPED_TRACE(failure);
        StoreOverMemory memory;
        memory.keyring->answers["add session"] = failure;
        const fixtures::LogCapture log;

        // The refusal is not thrown to the caller: the call returns normally and the log line is
        // the only sign that nothing was saved.
        memory.store.saveSession(SecretString("sess-7f3a"));

        // A dismissed prompt must not lead to the secret being put in the file instead.
        EXPECT_EQ(memory.file->size(), 0U);
        EXPECT_EQ(keychainLines(log), std::vector<std::string>{"error: save session: " + std::to_string(failure)});
        EXPECT_FALSE(memory.store.usesFileFallback());
    }
}

TEST(KeychainStore, DeleteAllEmptiesBothBackends) {
    StoreOverMemory memory;
    for (const std::string_view account :
         {KeyStore::dekAccount, KeyStore::kekAccount, KeyStore::sessionAccount, KeyStore::securityAccount}) {
        // The backends hold different values for all four accounts, so emptying one of them would
        // not be enough.
        memory.keyring->hold(account, "k");
        memory.file->hold(account, "f");
    }

    memory.store.deleteAll();

    EXPECT_EQ(memory.keyring->size(), 0U);
    EXPECT_EQ(memory.file->size(), 0U);
    EXPECT_FALSE(memory.store.hasWrappedKey());
}

TEST(KeychainStore, WrappingIsRefusedAndWritesNothing) {
    StoreOverMemory memory;

    EXPECT_EQ(keyStoreFailureOf([&] { memory.store.wrap(SymmetricKey::random()); }), KeyStoreError::Kind::unavailable);

    // An empty keyring also shows that no device key was created before the refusal.
    EXPECT_EQ(memory.keyring->size(), 0U);
    EXPECT_EQ(memory.file->size(), 0U);
    EXPECT_FALSE(memory.store.hasWrappedKey());
}

TEST(KeychainStore, UnwrappingWithNothingStoredFails) {
    StoreOverMemory memory;
    const fixtures::LogCapture log;

    EXPECT_EQ(keyStoreFailureOf([&] { (void)memory.store.unwrap(); }), KeyStoreError::Kind::unwrapFailed);
    EXPECT_TRUE(log.contains("[keychain] error: unwrap: no wrapped key"));
}

// The keyring form another build may have left: the data key sealed with a
// wrapping key, and the wrapping key's 32 bytes.
void holdKeyringForm(MemorySecretBackend& keyring, const SymmetricKey& dek, const SymmetricKey& kek) {
    const auto dekBytes = Vault::dataRepresentation(dek);
    // The data key's raw bytes are sealed under the wrapping key and stored as the JSON of the
    // envelope.
    keyring.hold(KeyStore::dekAccount,
                 toJSONText(Vault::encrypt(std::span<const std::uint8_t>(dekBytes), kek).toJSON()));
    const auto kekBytes = Vault::dataRepresentation(kek);
    // The wrapping key is stored as raw bytes, not text. The length is passed explicitly because a
    // random key may contain a zero byte, at which a C string would end.
    keyring.hold(KeyStore::kekAccount,
                 std::string_view(reinterpret_cast<const char*>(kekBytes.data()), kekBytes.size()));
}

TEST(KeychainStore, UnwrapOpensTheKeyringForm) {
    StoreOverMemory memory;
    const auto dek = SymmetricKey::random();
    holdKeyringForm(*memory.keyring, dek, SymmetricKey::random());
    const fixtures::LogCapture log;

    // No form is named in the call, so unwrap has to choose its path from what is stored; the log
    // line confirms which one it took.
    EXPECT_TRUE(memory.store.unwrap() == dek);
    EXPECT_TRUE(log.contains("[keychain] info: unwrap: keychain biometry path"));
}

TEST(KeychainStore, UnwrapOpensTheDeviceKeyForm) {
    StoreOverMemory memory;
    const auto dek = SymmetricKey::random();
    // The store itself acts as the device key store here, so the new device key lands in its
    // keyring and the box refers to it by name. This form can be opened even though the store's
    // own wrap refuses to make one.
    memory.keyring->hold(KeyStore::dekAccount, EnclaveWrap::wrap(dek, memory.store));

    EXPECT_TRUE(memory.store.unwrap() == dek);
}

TEST(KeychainStore, AFailedOrDismissedUnlockOfTheWrappingKeyIsACancelOrAFailure) {
    struct Case {
        int status;
        KeyStoreError::Kind expected;
    };
    // A failed authentication counts as a cancel, just like a dismissed prompt. A wrapping key
    // that is missing or cannot be reached is an unwrap failure.
    const Case cases[] = {
        {status::cancelled, KeyStoreError::Kind::cancelled},
        {status::authFailed, KeyStoreError::Kind::cancelled},
        {status::notAvailable, KeyStoreError::Kind::unwrapFailed},
        {status::noSuchItem, KeyStoreError::Kind::unwrapFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        StoreOverMemory memory;
        holdKeyringForm(*memory.keyring, SymmetricKey::random(), SymmetricKey::random());
        // Only the read of the wrapping key fails; the sealed data key is still read normally, so
        // the outcome depends on this step alone.
        memory.keyring->answers["read wrap-kek"] = c.status;

        EXPECT_EQ(keyStoreFailureOf([&] { (void)memory.store.unwrap(); }), c.expected);
        // A failed unlock must leave the wrapped key in place, or the user could not try again.
        EXPECT_TRUE(memory.store.hasWrappedKey());
    }
}

TEST(KeychainStore, AFailedOrDismissedUnlockOfTheDeviceKeyIsACancelOrAFailure) {
    struct Case {
        int status;
        KeyStoreError::Kind expected;
        const char* logged;
    };
    const Case cases[] = {
        {status::cancelled, KeyStoreError::Kind::cancelled, "unwrap: Secure Enclave failed: cancelled"},
        {status::notAvailable, KeyStoreError::Kind::unwrapFailed, "unwrap: Secure Enclave failed: unwrap failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        StoreOverMemory memory;
        memory.keyring->hold(KeyStore::dekAccount, EnclaveWrap::wrap(SymmetricKey::random(), memory.store));
        const std::string added = "keyring add ";
        // The device key's account name is chosen when the key is made, so the test takes it from
        // the journal: the rest of the first "keyring add " entry. Wrapping runs before hold, as
        // its argument, so the device key's add comes first.
        const auto madeKey = std::find_if(memory.journal.begin(), memory.journal.end(),
                                          [&](const std::string& call) { return call.starts_with(added); });
        ASSERT_NE(madeKey, memory.journal.end());
        memory.keyring->answers["read " + madeKey->substr(added.size())] = c.status;
        // Capturing starts after the setup, so the log holds only what unwrap writes.
        const fixtures::LogCapture log;

        EXPECT_EQ(keyStoreFailureOf([&] { (void)memory.store.unwrap(); }), c.expected);
        EXPECT_TRUE(log.contains(std::string("[keychain] error: ") + c.logged));
        EXPECT_TRUE(memory.store.hasWrappedKey());
    }
}

TEST(KeychainStore, OnlyACancelledPromptCountsAsTheUsersCancel) {
    EXPECT_TRUE(KeychainStore::isUserCancel(std::make_exception_ptr(KeyStoreError(KeyStoreError::Kind::cancelled))));
    EXPECT_FALSE(
        KeychainStore::isUserCancel(std::make_exception_ptr(KeyStoreError(KeyStoreError::Kind::unwrapFailed))));
    // The type and kind decide, not the message: another exception whose text is "cancelled" is no
    // cancel.
    EXPECT_FALSE(KeychainStore::isUserCancel(std::make_exception_ptr(std::runtime_error("cancelled"))));
    // A null pointer holds no exception and must give false; rethrowing it would be undefined
    // behaviour.
    EXPECT_FALSE(KeychainStore::isUserCancel(nullptr));
}

}  // namespace
}  // namespace vevu::secrets
