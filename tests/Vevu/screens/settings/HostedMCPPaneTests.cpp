// The Hosted MCP pane against the fake service: nothing is asked while the
// vault is locked, the store is made on the first showing and kept, the form
// follows the vault's brains; and a new token saved to Passwords: received
// by a keyring daemon on a private bus with the web app's host, the
// account and the secret, or, with no keyring to take it, the one sentence
// with the token kept.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Qt's "signals" keyword names a field of GLib's headers.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/settings/HostedMCPPane.hpp"
#include "Vevu/services/secrets/SecretServiceBackend.hpp"
#include "Vevu/services/secrets/SecretServiceSession.hpp"
#include "forms/MCPTokenPage.hpp"
#include "forms/SelectableText.hpp"
#include "kit/IconTextButton.hpp"
#include "mcp/HostedMCPStore.hpp"
#include "support/PrivateSessionBus.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"
#include "tests/Vevu/services/secrets/KeyringDaemon.hpp"

namespace vevu {
namespace hosted_mcp_pane_tests {

// Drives the hosted MCP settings pane against a fake service and follows each action from a click
// in the form to the pane's store and, where a keyring takes part, to the stored item. The store
// exists only after the pane has been shown, and the form only while the vault is unlocked, so
// tests show the pane and wait for readiness before touching either. Tokens are made through the
// form, and the outcome of a save is read from the button's title and the store's message. The
// keyring fixture builds on the same helpers and reads the saved item back through libsecret.
constexpr const char* saveFailed = "Could not save to Passwords. Copy the token instead.";

class HostedMCPPaneTest : public fixtures::ScreenTest {
protected:
    // Goes through the fake's request log on every call and matches the path exactly, so it counts
    // loads of the settings and no other hosted MCP request. The total runs on through a test; to
    // measure one step, take the count before it and compare.
    [[nodiscard]] static std::size_t settingsLoads() {
        std::size_t loads = 0;
        for (const fixtures::CapturedRequest& request : fake().requests()) {
            loads += request.path == "/v1/mcp/settings" ? 1U : 0U;
        }
        return loads;
    }
    // Matches by prefix, so a request to any path under /v1/mcp counts, the settings load
    // included. Zero therefore means that nothing at all was asked.
    [[nodiscard]] static std::size_t mcpRequests() {
        std::size_t sent = 0;
        for (const fixtures::CapturedRequest& request : fake().requests()) {
            sent += request.path.starts_with("/v1/mcp") ? 1U : 0U;
        }
        return sent;
    }
    // Until the store has loaded and the form shows what it holds.
    [[nodiscard]] bool waitUntilReady(const HostedMCPPane& pane) {
        // The null check comes first because the pane has no store before its first showing; the
        // wait may begin that early without reading through a null pointer.
        const bool ready = waitFor(
            [&] { return pane.store() != nullptr && pane.store()->phase->kind == HostedMCPStore::Phase::Kind::ready; });
        // The store's phase can turn ready before the form has redrawn, so pending work runs
        // before a caller looks for widgets. The result is still that of the wait: false if the
        // time ran out.
        settle();
        return ready;
    }
    // A token made through the form, with its one-time secret shown.
    MCPNewToken createToken(HostedMCPPane& pane, const QString& label) {
        // ASSERT_ macros return without a value and so cannot be used in a function that returns a
        // token. A failure here is recorded and the function goes on; if no token ever arrives,
        // the caller gets an empty one, which it can detect by its empty id or secret.
        EXPECT_TRUE(waitUntilReady(pane));
        pane.form()->labelField().setText(label);
        click(&pane.form()->createButton());
        EXPECT_TRUE(waitFor([&] { return pane.store()->newToken->has_value(); }));
        return pane.store()->newToken->value_or(MCPNewToken{});
    }
    // The button's title changes with the state of the save, so looking it up by title also tests
    // that state. Null means that no button has this title now; check for it before using the
    // result.
    [[nodiscard]] static IconTextButton* saveButton(HostedMCPPane& pane, const char* title) {
        return find<IconTextButton>(pane, QString::fromUtf8(title));
    }
};

TEST_F(HostedMCPPaneTest, LockedItAsksNothingAndKeepsItsStoreAcrossUnlocks) {
    // Copied out before the lock, because locking empties the model's key. Setting this copy again
    // is how the test unlocks the same vault later.
    const crypto::SymmetricKey key = **model().dek;
    model().lockVault();
    HostedMCPPane pane(model());
    EXPECT_EQ(pane.store(), nullptr) << "made when the pane first shows";
    pane.show();
    settle();

    // Kept as a raw pointer to compare identity: the same address after each lock and unlock shows
    // that the pane did not make a second store.
    HostedMCPStore* store = pane.store();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(pane.showsLocked());
    EXPECT_EQ(pane.form(), nullptr);
    EXPECT_EQ(pane.size(), QSize(560, 620));
    EXPECT_EQ(find<QWidget>(pane, QStringLiteral("Vevu is locked"))->isVisibleTo(&pane), true);
    EXPECT_NE(find<QWidget>(pane, QStringLiteral("Unlock Vevu to manage Hosted MCP.")), nullptr);
    // One more round of pending work gives a late request the chance to reach the fake before the
    // count is expected to be zero.
    settle();
    EXPECT_EQ(mcpRequests(), 0U);

    model().dek.set(key);
    ASSERT_TRUE(waitUntilReady(pane));
    EXPECT_EQ(pane.store(), store);
    // The pane had been showing for a while with the vault locked, yet the count is one: the load
    // waited for the key and then ran once.
    EXPECT_EQ(settingsLoads(), 1U);
    ASSERT_NE(pane.form(), nullptr);
    auto* server = find<SelectableText>(*pane.form(), QStringLiteral("Server"));
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->text(), QStringLiteral("http://127.0.0.1:43127/api/mcp"));

    model().lockVault();
    settle();
    EXPECT_TRUE(pane.showsLocked());
    EXPECT_EQ(pane.form(), nullptr);
    EXPECT_EQ(pane.store(), store);

    model().dek.set(key);
    // Waits for the second request and not for the ready phase: the store is the one from before
    // the lock and may still read ready from its first load, so a wait on the phase could end too
    // early.
    ASSERT_TRUE(waitFor([&] { return settingsLoads() == 2U; })) << "the new form loads the same store again";
    EXPECT_EQ(pane.store(), store);
    EXPECT_FALSE(pane.showsLocked());
}

TEST_F(HostedMCPPaneTest, TheFormListsTheVaultsBrainsAsTheyChange) {
    const Brain work = seedBrain("Work");
    HostedMCPPane pane(model());
    pane.show();
    ASSERT_TRUE(waitUntilReady(pane));
    // Looks a brain up by the object name "publish:" followed by its id, through the pane's
    // current form on each call, so the check does not depend on the form staying the same object.
    const auto listed = [&pane](const Brain& brain) {
        return pane.form()->findChild<QWidget*>(QStringLiteral("publish:") + QString::fromStdString(brain.id)) !=
               nullptr;
    };
    EXPECT_TRUE(listed(work));

    const Brain home = seedBrain("Home");
    settle();
    ASSERT_TRUE(waitUntilReady(pane));
    EXPECT_TRUE(listed(work));
    EXPECT_TRUE(listed(home));
}

// A brain synced in from another device while the user works in the form:
// the form shows it in place, and what the user had (a new token saved to
// Passwords, the label of the next one, an open connection) stays, with no
// second load.
TEST_F(HostedMCPPaneTest, ABrainChangeKeepsTheDraftTheSavedTokenAndTheOpenConnection) {
    (void)seedBrain("Work");
    // The third argument replaces the keyring with a callback that reports at once. An empty
    // optional means that the save worked; a string would be the sentence of a failure.
    HostedMCPPane pane(model(), {},
                       [](const MCPNewToken&, const HostedMCPForm::SaveDone& done) { done(std::nullopt); });
    pane.show();
    const MCPNewToken token = createToken(pane, QStringLiteral("Laptop"));
    ASSERT_FALSE(token.id.empty());
    click(saveButton(pane, "Save to Passwords"));
    ASSERT_NE(saveButton(pane, "Saved to Passwords"), nullptr);
    // Held to prove below that the very same form survives the change. A rebuilt form could look
    // alike but would have lost the draft label, the saved state and the open page.
    HostedMCPForm* const form = pane.form();
    typeInto(&form->labelField(), QStringLiteral("Next one"));
    // Taken after the token was made, so that only loads caused by the brain change could make the
    // later count differ.
    const std::size_t loads = settingsLoads();

    const Brain home = seedBrain("Home");
    settle();
    ASSERT_TRUE(waitUntilReady(pane));
    EXPECT_EQ(pane.form(), form) << "the same form";
    EXPECT_NE(form->findChild<QWidget*>(QStringLiteral("publish:") + QString::fromStdString(home.id)), nullptr);
    EXPECT_NE(saveButton(pane, "Saved to Passwords"), nullptr);
    // The absence matters as much as the presence above: a form that forgot the save would offer
    // "Save to Passwords" again for the same token.
    EXPECT_EQ(saveButton(pane, "Save to Passwords"), nullptr);
    EXPECT_EQ(form->labelField().text(), QStringLiteral("Next one"));
    EXPECT_EQ(settingsLoads(), loads) << "no second load";

    form->openConnection(token.id);
    settle();
    ASSERT_NE(form->page(), nullptr);
    (void)seedBrain("Travel");
    settle();
    EXPECT_EQ(pane.form(), form);
    ASSERT_NE(form->page(), nullptr) << "the connection page stays open";
    // An open page alone is not enough; the id shows that it is still the page of the connection
    // opened above.
    EXPECT_EQ(form->page()->tokenId(), token.id);
}

// Adds a private session bus with a keyring daemon on it, so a save takes the whole way through
// libsecret to a keyring that belongs to the test. SetUp goes no further until the daemon answers,
// since a save sent earlier could fail for that reason alone.
class HostedMCPKeyringTest : public HostedMCPPaneTest {
protected:
    void SetUp() override {
        HostedMCPPaneTest::SetUp();
        secrets::SecretServiceBackend probe("app.vevu.probe");
        ASSERT_TRUE(daemon.waitUntilAnswering(probe)) << "gnome-keyring-daemon did not answer on the private bus";
    }

    struct SavedItem {
        std::string label;
        std::map<std::string, std::string> attributes;
        std::string secret;
    };
    // The web credentials the keyring holds for the user name.
    [[nodiscard]] static std::vector<SavedItem> savedFor(const std::string& user) {
        const secrets::SecretServiceSession session;
        // Searches by user name alone, so an item saved with a wrong server or protocol is still
        // found and fails the attribute comparison with its real values. The null ends the
        // variable argument list, and the handle owns the table that comes back.
        const secrets::AttributeTable query(
            secret_attributes_build(SECRET_SCHEMA_COMPAT_NETWORK, "user", user.c_str(), nullptr));
        GError* failure = nullptr;
        // SECRET_SEARCH_ALL asks for every match and not just the first, so a duplicate save would
        // show as a second item. SECRET_SEARCH_LOAD_SECRETS is needed too: without it the items
        // come back without their secrets.
        GList* items = secret_service_search_sync(
            session.service(), SECRET_SCHEMA_COMPAT_NETWORK, query.get(),
            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS | SECRET_SEARCH_UNLOCK),
            nullptr, &failure);
        // Takes over the error, if there is one, so it is freed on return. A failed search gives a
        // null list, the loop below does not run and the caller gets an empty vector.
        const secrets::ErrorHandle error(failure);
        std::vector<SavedItem> saved;
        for (GList* entry = items; entry != nullptr; entry = entry->next) {
            auto* item = static_cast<SecretItem*>(entry->data);
            SavedItem found;
            // The label comes back as a newly allocated string, so it is copied into the result
            // and then released with g_free.
            gchar* label = secret_item_get_label(item);
            found.label = label;
            g_free(label);
            const secrets::AttributeTable attributes(secret_item_get_attributes(item));
            GHashTableIter walk;
            gpointer name = nullptr;
            gpointer value = nullptr;
            g_hash_table_iter_init(&walk, attributes.get());
            while (g_hash_table_iter_next(&walk, &name, &value)) {
                // The iterator lends pointers into the table, so both strings are copied while the
                // handle above still holds it.
                found.attributes[static_cast<const char*>(name)] = static_cast<const char*>(value);
            }
            const secrets::SecretValueHandle secret(secret_item_get_secret(item));
            if (secret) found.secret = secret_value_get_text(secret.get());
            saved.push_back(std::move(found));
        }
        // Releases the list nodes together with the reference held on each item; everything the
        // caller gets has been copied by now.
        g_list_free_full(items, g_object_unref);
        return saved;
    }

    // Locks the keyring's default collection, as the desktop does when the
    // session locks; unlocking it again needs a prompt that no one answers
    // on the private bus.
    static void lockKeyring() {
        const secrets::SecretServiceSession session;
        GError* failure = nullptr;
        SecretCollection* collection = secret_collection_for_alias_sync(session.service(), SECRET_COLLECTION_DEFAULT,
                                                                        SECRET_COLLECTION_NONE, nullptr, &failure);
        ASSERT_NE(collection, nullptr);
        // The list only borrows the collection. That is why the list is freed without its contents
        // below and the collection is released on its own.
        GList* objects = g_list_append(nullptr, collection);
        const gint locked = secret_service_lock_sync(session.service(), objects, nullptr, nullptr, &failure);
        g_list_free(objects);
        g_object_unref(collection);
        const secrets::ErrorHandle error(failure);
        // The call returns how many objects it locked, and one was passed in. The check comes last
        // because a failed ASSERT_ leaves the function at once, which would skip any cleanup after
        // it.
        ASSERT_EQ(locked, 1);
    }

    // Keep these three in this order: the other two take their address from the bus, and members
    // are destroyed in reverse, so the daemon goes before the bus it is connected to.
    fixtures::PrivateSessionBus bus;
    fixtures::SessionBusAddress sessionBus{bus.address()};
    fixtures::KeyringDaemon daemon{bus.address()};
};

TEST_F(HostedMCPKeyringTest, ANewTokenIsSavedAsAWebCredentialOfTheWebAppsHost) {
    struct Case {
        QString label;
        std::string account;
    };
    // The second case covers a token without a label, whose account falls back to "Hosted MCP:
    // Token". The two accounts differ, so each search finds only the item of its own round.
    const std::vector<Case> cases = {
        {QStringLiteral("Backup script"), "Hosted MCP: Backup script"},
        {QString(), "Hosted MCP: Token"},
    };
    HostedMCPPane pane(model());
    pane.show();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.account);
        const MCPNewToken token = createToken(pane, test.label);
        ASSERT_FALSE(token.secret.empty());
        // The pane is shared by both rounds. The first ends with a disabled "Saved to Passwords",
        // so this also checks that a new token brings the save button back.
        ASSERT_NE(saveButton(pane, "Save to Passwords"), nullptr);

        click(saveButton(pane, "Save to Passwords"));
        ASSERT_TRUE(
            waitFor([&] { return saveButton(pane, "Saved to Passwords") != nullptr; }, std::chrono::seconds(20)));
        EXPECT_FALSE(saveButton(pane, "Saved to Passwords")->isEnabled());
        EXPECT_EQ(*pane.store()->message, std::nullopt);

        const std::vector<SavedItem> saved = savedFor(test.account);
        ASSERT_EQ(saved.size(), 1U);
        EXPECT_EQ(saved[0].label, test.account);
        EXPECT_EQ(saved[0].secret, token.secret);
        // The whole map is compared, so a surplus attribute fails as well. The server is the bare
        // host without the port that the form's address shows, and xdg:schema is the entry
        // libsecret adds itself to name the schema.
        const std::map<std::string, std::string> attributes = {
            {"server", "127.0.0.1"},
            {"user", test.account},
            {"protocol", "https"},
            {"xdg:schema", "org.gnome.keyring.NetworkPassword"},
        };
        EXPECT_EQ(saved[0].attributes, attributes);
    }
}

TEST_F(HostedMCPKeyringTest, AKeyringLeftLockedRefusesAndTheTokenStays) {
    lockKeyring();
    HostedMCPPane pane(model());
    pane.show();
    const MCPNewToken token = createToken(pane, QStringLiteral("Claude"));

    click(saveButton(pane, "Save to Passwords"));
    // Waits for the message and not for a title, because after a refusal the button reads as it
    // did before the click.
    ASSERT_TRUE(waitFor([&] { return pane.store()->message->has_value(); }, std::chrono::seconds(30)));

    EXPECT_EQ(*pane.store()->message, std::optional<std::string>(saveFailed));
    EXPECT_EQ((*pane.store()->newToken)->secret, token.secret);
    EXPECT_NE(saveButton(pane, "Save to Passwords"), nullptr);
}

TEST_F(HostedMCPPaneTest, WithNoKeyringToTakeItTheTokenStaysAndTheSentenceShows) {
    // Names a socket that does not exist, so no connection can be made. It is declared before the
    // pane and stays in force until the test ends.
    const fixtures::SessionBusAddress noBus("unix:path=/nonexistent/vevu-no-session-bus");
    HostedMCPPane pane(model());
    pane.show();
    const MCPNewToken token = createToken(pane, QStringLiteral("Claude"));

    click(saveButton(pane, "Save to Passwords"));
    ASSERT_TRUE(waitFor([&] { return pane.store()->message->has_value(); }, std::chrono::seconds(20)));

    EXPECT_EQ(*pane.store()->message, std::optional<std::string>(saveFailed));
    ASSERT_NE(pane.form()->alert(), nullptr);
    EXPECT_EQ(pane.form()->alert()->text(), QString::fromUtf8(saveFailed));
    ASSERT_TRUE(pane.store()->newToken->has_value());
    EXPECT_EQ((*pane.store()->newToken)->secret, token.secret);
    // The secret must still be readable in the form, since the sentence tells the user to copy the
    // token instead.
    EXPECT_TRUE(find<SelectableText>(*pane.form(), QStringLiteral("Token"))->text() ==
                QString::fromStdString(token.secret));
    // The button is back and enabled, so the user can try the same token again.
    ASSERT_NE(saveButton(pane, "Save to Passwords"), nullptr);
    EXPECT_TRUE(saveButton(pane, "Save to Passwords")->isEnabled());
}

}  // namespace hosted_mcp_pane_tests
}  // namespace vevu
