// The keyring backend against a real Secret Service (gnome-keyring-daemon on
// a private bus), and the store's fallback when nothing answers for the
// Secret Service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KeyringDaemon.hpp"
#include "Vevu/services/secrets/KeychainStore.hpp"
#include "Vevu/services/secrets/PrivateFileBackend.hpp"
#include "Vevu/services/secrets/SecretServiceBackend.hpp"
#include "support/LogCapture.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu::secrets {
namespace {

namespace fs = std::filesystem;
using crypto::SecretString;

// The fixture's tests talk to a real daemon on a private bus; the plain tests run a bus without a
// daemon, so calls find no Secret Service. The bus address is put in place before a
// SecretServiceBackend is made. Tests of KeychainStore then look past it, at the keyring or the
// folder, to see where an item ended up. Captured log text is checked for messages that must
// appear and for secret values that must not.
constexpr std::string_view kKeyringService = "app.vevu.macos.vault";

// The order of the members matters: the bus runs first, its address is put in place, the daemon
// joins it, and the backend comes last. Destruction goes the other way, so the daemon is stopped
// while its bus is still up.
class SecretServiceKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        if (!daemon.waitUntilAnswering(*keyring)) FAIL() << "gnome-keyring-daemon did not answer on the private bus";
    }

    fixtures::PrivateSessionBus bus;
    fixtures::SessionBusAddress sessionBus{bus.address()};
    fixtures::KeyringDaemon daemon{bus.address()};
    std::shared_ptr<SecretServiceBackend> keyring =
        std::make_shared<SecretServiceBackend>(std::string(kKeyringService));
};

TEST_F(SecretServiceKeyring, StoresReplacesAndRemovesBinaryItems) {
    // Eleven bytes: "sess", a zero, 0xff and the five characters of -7f3a. The zero shows up a
    // value cut at a terminator, and 0xff, which never occurs in UTF-8, shows up one handled as
    // text.
    const std::string value("sess\0\xff-7f3a", 11);

    ASSERT_EQ(keyring->add("session", SecretString(value)), status::found);
    SecretRead read = keyring->read("session");
    ASSERT_EQ(read.status, status::found);
    EXPECT_TRUE(*read.value == value);

    ASSERT_EQ(keyring->add("session", SecretString("sess-8b21")), status::found);
    read = keyring->read("session");
    ASSERT_EQ(read.status, status::found);
    EXPECT_TRUE(*read.value == std::string_view("sess-8b21"));

    EXPECT_EQ(keyring->remove("session"), status::found);
    EXPECT_EQ(keyring->read("session").status, status::noSuchItem);
    EXPECT_EQ(keyring->remove("session"), status::noSuchItem);
}

TEST_F(SecretServiceKeyring, ItemsOfAnotherServiceNameAreNotSeen) {
    // This name begins with the fixture's whole service name, so a lookup that matched by prefix
    // would wrongly find the item.
    SecretServiceBackend local("app.vevu.macos.vault.local-services");
    ASSERT_EQ(keyring->add("session", SecretString("sess-7f3a")), status::found);

    EXPECT_EQ(local.read("session").status, status::noSuchItem);
    EXPECT_EQ(local.remove("session"), status::noSuchItem);
    // The remove under the other name must not have taken this item with it.
    EXPECT_EQ(keyring->read("session").status, status::found);
}

TEST_F(SecretServiceKeyring, TheStoreKeepsItemsInTheKeyringAndMovesFiledOnesThere) {
    const fixtures::TempFolder home("vevu-keystore");
    const fs::path folder = home / "keystore" / std::string(kKeyringService);
    auto file = std::make_shared<PrivateFileBackend>(folder);
    KeychainStore store(std::string(kKeyringService), keyring, file, folder.string());
    // The policy is put only in the file backend, so the load below has to find it there and carry
    // it over to the keyring.
    ASSERT_EQ(file->add("security-policy", SecretString("{\"policy\":\"5m\",\"hasWrappedDek\":false}")), status::found);
    const fixtures::LogCapture log;

    store.saveSession(SecretString("sess-7f3a"));
    const auto moved = store.load(KeyStore::securityAccount);

    EXPECT_EQ(keyring->read("session").value->view(), "sess-7f3a");
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(keyring->read("security-policy").status, status::found);
    // An empty folder shows two things: the moved policy's file was deleted, and saveSession left
    // no copy of the session on disk.
    EXPECT_TRUE(fixtures::entryNames(folder).empty());
    EXPECT_TRUE(log.contains("moved security-policy to the data protection keychain"));
    EXPECT_FALSE(store.usesFileFallback());
    EXPECT_FALSE(log.contains("sess-7f3a"));
}

TEST(SecretServiceBackend, WithoutASecretServiceOnTheBusEveryCallSaysSo) {
    const fixtures::PrivateSessionBus bus;
    // Two ways to have no service, a running bus where nobody owns the name and an address with no
    // bus behind it, must give the same status.
    for (const std::string& address : {bus.address(), std::string("unix:path=/nonexistent/vevu-bus-socket")}) {
        SCOPED_TRACE(address);
        const fixtures::SessionBusAddress sessionBus(address);
        SecretServiceBackend backend{std::string(kKeyringService)};
        EXPECT_EQ(backend.add("session", SecretString("sess-7f3a")), status::noSecretService);
        EXPECT_EQ(backend.read("session").status, status::noSecretService);
        EXPECT_EQ(backend.remove("session"), status::noSecretService);
    }
}

TEST(SecretServiceBackend, WithoutASecretServiceTheStoreFallsBackToItsFilesAndSaysSo) {
    const fixtures::PrivateSessionBus bus;
    const fixtures::SessionBusAddress sessionBus(bus.address());
    const fixtures::TempFolder home("vevu-keystore");
    const fs::path folder = home / "keystore" / std::string(kKeyringService);
    KeychainStore store(std::string(kKeyringService),
                        std::make_shared<SecretServiceBackend>(std::string(kKeyringService)),
                        std::make_shared<PrivateFileBackend>(folder), folder.string());
    const fixtures::LogCapture log;

    store.saveSession(SecretString("sess-7f3a"));
    // Unlike the session, this item may not fall back to a file: the folder is expected to hold
    // "session" alone and hasWrappedKey to stay false. The call still has to return without
    // throwing.
    store.save(KeyStore::dekAccount, SecretString("{\"v\":1,\"iv\":\"aXY=\",\"data\":\"ZGF0YQ==\"}"));

    EXPECT_TRUE(store.usesFileFallback());
    EXPECT_EQ(fixtures::entryNames(folder), std::vector<std::string>{"session"});
    EXPECT_EQ(store.load(KeyStore::sessionAccount)->view(), "sess-7f3a");
    EXPECT_FALSE(store.hasWrappedKey());
    EXPECT_TRUE(log.contains("save session: no Secret Service on the session bus; kept in " + folder.string()));
    EXPECT_TRUE(log.contains("[keychain] info: load session: -34018"));
    EXPECT_FALSE(log.contains("sess-7f3a"));
    // This is the data field of the item that was not kept, so a failed save may not put its
    // contents in the log either.
    EXPECT_FALSE(log.contains("ZGF0YQ=="));
}

TEST(SecretServiceBackend, TheSessionsStoreKeepsLocalServiceItemsApartInTheUsersDataHome) {
    const fixtures::PrivateSessionBus bus;
    const fixtures::SessionBusAddress sessionBus(bus.address());
    const fixtures::TempFolder home("vevu-home");
    // forSession is given no folder, so this variable decides where its files go and has to be set
    // before the store is made.
    const fixtures::ScopedVariable dataHome("XDG_DATA_HOME", (home / "data").string());

    const auto store = KeychainStore::forSession(IdentityEndpoints::local());
    store->saveSession(SecretString("sess-7f3a"));

    EXPECT_EQ(store->service(), "app.vevu.macos.vault.local-services");
    const fs::path folder = home / "data" / "Vevu" / "keystore" / "app.vevu.macos.vault.local-services";
    EXPECT_EQ(fixtures::entryNames(folder), std::vector<std::string>{"session"});
    EXPECT_EQ(fixtures::modeOf(folder), 0700U);
    EXPECT_EQ(fixtures::modeOf(folder / "session"), 0600U);
}

}  // namespace
}  // namespace vevu::secrets
