// Sign-in by an e-mailed link and by a passkey against the fake identity
// service over loopback, and the switch of account a sign-in may wait for:
// the texts, when the switch asks and with which fields, what cancelling and
// confirming do, and that a failed or paused sign-in changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/AuthLink.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/ServiceHosts.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/FakePasskeySignIn.hpp"
#include "support/LogCapture.hpp"
#include "sync/SignOutCheck.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace sign_in_tests {

using fixtures::addNote;
using fixtures::FakeAccountSession;
using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;

// The cast is to a reference, so a model built with another kind of passkey sign-in throws
// std::bad_cast here instead of giving a null pointer. The result points into the model and is
// valid only while the model lives.
fixtures::FakePasskeySignIn& passkeys(AppModel& model) {
    return dynamic_cast<fixtures::FakePasskeySignIn&>(*model.passkeySignIn);
}

fixtures::FakeListenerHandOff& handOffOf(AppModel& model) {
    return dynamic_cast<fixtures::FakeListenerHandOff&>(*model.listenerHandOff);
}

// What a paused or failed sign-in must leave as it was.
struct SignInState {
    bool signedIn;
    std::optional<VevuAccount> account;
    // Held apart from sessionItem, so that a sign-in which changed the client but not the key
    // store, or the reverse, shows as a difference.
    std::optional<std::string> clientToken;
    std::optional<std::string> sessionItem;
    std::optional<std::string> linkSentTo;
    std::string notes;
    // Counts the saves instead of comparing their contents, so a save that writes the same record
    // again still makes two states differ.
    std::size_t saves;
    bool needsPush;

    // Compares each field, so a field added here is checked by the tests that compare two states
    // as soon as stateOf fills it. The error message, the notice, the busy flag and the pending
    // switch are left out because a paused or failed sign-in may change them; tests check those by
    // themselves.
    friend bool operator==(const SignInState&, const SignInState&) = default;
};

class SignInTest : public fixtures::SyncedModelTest {
protected:
    // Takes the endpoints for local use and replaces only the origin, as the fake's own address is
    // known only once it runs.
    [[nodiscard]] IdentityEndpoints fakeEndpoints() const {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        return endpoints;
    }

    // A model of this computer over the fake, signed out, holding nothing.
    [[nodiscard]] SyncedDevice signedOutDevice() const {
        SyncedDevice device;
        device.model = device.parts->makeModel(fakeEndpoints());
        return device;
    }

    // A signed-in device of the test's account with `changes` notes that
    // did not reach the service.
    [[nodiscard]] SyncedDevice heldAccountDevice(int changes) {
        // The vault has to be on the service before the device starts, since the start is what
        // brings it here.
        seedVault();
        SyncedDevice device = startDevice();
        device.model->account.set(VevuAccount::fromJSON(account().account));
        // Refuses the record pushes with 503 while the notes are written, so each write stays on
        // this computer as an unsynced change. The count of 100 is far above the few pushes the
        // tests cause.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(100).status(503));
        // With `changes` at 3 this writes note-held-0, note-held-1 and note-held-2; with 0 it
        // writes nothing and the account has no unsynced change. The result is dropped because the
        // push is meant to fail.
        for (int i = 0; i < changes; ++i) (void)device.write(addNote("note-held-" + std::to_string(i)));
        // Without this the refusals left over would also meet the sign-in under test.
        fake().clearSwitches();
        // Drops what the refused pushes may have left, so that a message seen later comes from the
        // sign-in.
        device.model->errorMessage.set(std::nullopt);
        EXPECT_EQ(device.model->unsyncedItemCount(), changes);
        return device;
    }

    // Another computer's client of the fake, with the session when given.
    [[nodiscard]] std::unique_ptr<IdentityClient> otherComputer(const std::optional<std::string>& session = {}) const {
        // Each call makes a new client, so its session never mixes with the one the model's client
        // holds; only the transport is shared.
        auto client = makeIdentityClient(fakeEndpoints(), transport_);
        if (session) client->setSessionToken(crypto::SecretString(*session));
        return client;
    }

    // The token of the last sign-in link the fake mailed.
    [[nodiscard]] std::string lastLinkToken() const {
        // The array below is a reference into this value, which is why the value is kept in a
        // local until the token has been read.
        const JSONValue outbox = fake().control("GET", "/_fake/outbox");
        const JSONArray& messages = *outbox.find("messages")->arrayValue();
        EXPECT_FALSE(messages.empty());
        const std::optional<std::string> token = AuthLink::token(*messages.back().find("link")->stringValue());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that gives one. The empty text below lets the helper return after the failure
        // is recorded.
        EXPECT_TRUE(token.has_value());
        return token.value_or("");
    }
    // The token of a link mailed to the address at another computer's
    // request: nobody asked for it on this one.
    [[nodiscard]] std::string unrequestedLinkToken(const std::string& email) const {
        // A link that goes out by mail gives the caller nothing back, so the token has to be read
        // from the outbox. It is the last one there, as this request was the latest.
        EXPECT_EQ(otherComputer()->requestAuthEmail(email, "signin"), std::nullopt);
        return lastLinkToken();
    }

    // Registers a passkey for the account; gives its credential id.
    [[nodiscard]] crypto::Bytes registerPasskey(const FakeAccountSession& who) const {
        // The account id's bytes serve as the credential id, which gives each account its own
        // without a counter.
        const crypto::Bytes credential(who.accountId.begin(), who.accountId.end());
        // The client carries the session of `who`; that session is what ties the new passkey to
        // the account.
        const auto client = otherComputer(who.session);
        const PasskeyCreationOptions creation = client->passkeyRegisterOptions();
        // The client data has to repeat the challenge the service has just given, so the options
        // are asked for first and by the same client.
        const std::string created = toJSONText(JSONValue(JSONObject{
            {"type", "webauthn.create"}, {"challenge", creation.challenge}, {"origin", "https://vevu.app"}}));
        (void)client->passkeyRegister(
            PasskeyRegistration(credential, crypto::Bytes(created.begin(), created.end()), {0xA0}));
        return credential;
    }

    [[nodiscard]] static SignInState stateOf(SyncedDevice& device) {
        AppModel& model = *device.model;
        // Kept in a local because view() refers to the token's own storage; the text is copied out
        // of it below.
        const auto token = model.identity->sessionToken();
        return SignInState{model.signedIn.get(),
                           model.account.get(),
                           token ? std::optional<std::string>(token->view()) : std::nullopt,
                           device.keys().item(KeyStore::sessionAccount),
                           model.linkSentTo.get(),
                           fixtures::rowIds(model.remoteSnapshot.get(), "notes"),
                           device.local().saved.size(),
                           model.needsPush.get()};
    }

    // The sessions a POST /v1/logout after `after` ended.
    [[nodiscard]] std::vector<std::string> revokedSessions(std::uint64_t after) const {
        std::vector<std::string> sessions;
        // `after` is a request number taken with lastRequest() before the action, so logouts from
        // the setup are not counted.
        for (const fixtures::CapturedRequest& request : fake().requests(after)) {
            if (request.method != "POST" || request.path != "/v1/logout") continue;
            // Keeps the whole header, as in "Bearer abc", so a test can tell which of two sessions
            // was ended. A logout without the header adds an empty text and still shows in the
            // count.
            sessions.push_back(request.header("Authorization").value_or(""));
        }
        return sessions;
    }

private:
    std::shared_ptr<const http::HttpTransport> transport_ = std::make_shared<http::HttpTransport>();
};

// The blank check has to come before anything else: no request goes out, and the busy flag is not
// even stored once, which a look at its final value alone would miss.
TEST_F(SignInTest, ABlankAddressAsksForOneAndSendsNothing) {
    for (const std::string blank : {"", "   ", " \n\t "}) {
        SyncedDevice device = signedOutDevice();
        AppModel& model = *device.model;
        int busyStores = 0;
        (void)model.isBusy.observe([&busyStores](bool) { ++busyStores; });
        // Marks the last request so far; requestLines(before) then gives only what the call below
        // sent.
        const std::uint64_t before = lastRequest();

        device.parts->rt.run(model.sendSignInLink(blank));

        EXPECT_EQ(model.errorMessage.get(), "Enter the email for your vevu.app account.");
        EXPECT_EQ(requestLines(before), std::vector<std::string>{});
        EXPECT_EQ(busyStores, 0);
        EXPECT_EQ(model.linkSentTo.get(), std::nullopt);
    }
}

// Follows a link sign-in from the request to the saved vault. The address is typed in mixed case,
// while the link opened belongs to the lower-case one; the model must take both as the same
// address, or it would ask before signing in.
TEST_F(SignInTest, ALinkAskedForHereSignsInWithoutAskingEvenInAnotherCaseAndSavesTheVault) {
    seedVault();
    noteFromAnotherDevice("note-web");
    SyncedDevice device = signedOutDevice();
    AppModel& model = *device.model;
    model.errorMessage.set("an older error");

    // Only the spaces and the newline around the address are dropped. Its letters reach the
    // service and linkSentTo as they were typed.
    device.parts->rt.run(model.sendSignInLink("  Ana@Example.TEST\n"));

    EXPECT_EQ(model.linkSentTo.get(), "Ana@Example.TEST");
    EXPECT_EQ(model.notice.get(), "We emailed you a sign-in link. Open it on this computer, or paste it below.");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model.isBusy.get());
    const auto requests = fake().requests();
    EXPECT_EQ(*JSONValue::parse(requests.back().body).find("email")->stringValue(), "Ana@Example.TEST");
    EXPECT_FALSE(model.signedIn.get());

    // The service keeps addresses as typed; the account's own is in lower
    // case, and its link is the one opened here.
    fixtures::LogCapture log;
    // The request comes from another client, yet the link counts as asked for here, because its
    // address matches the one this model remembers in linkSentTo.
    const std::string token = unrequestedLinkToken(account().email);
    device.parts->rt.run(model.signIn(token));

    EXPECT_FALSE(model.accountSwitch->has_value());
    EXPECT_TRUE(model.signedIn.get());
    EXPECT_FALSE(model.isBusy.get());
    ASSERT_TRUE(model.account->has_value());
    EXPECT_EQ(model.account.get()->id, account().accountId);
    EXPECT_EQ(model.account.get()->timeZone, "America/New_York") << "seeded from this computer's zone";
    EXPECT_EQ(model.linkSentTo.get(), std::nullopt);
    const auto clientToken = model.identity->sessionToken();
    ASSERT_TRUE(clientToken.has_value());
    // The client and the key store must hold the same session: the first serves the running app,
    // the second the next launch.
    EXPECT_EQ(device.keys().item(KeyStore::sessionAccount), std::string(clientToken->view()));
    EXPECT_EQ(model.identity->vaultAccountId(), account().accountId);
    EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "note-web");
    const auto& saved = device.local().saved;
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back().account, model.account.get());
    const std::string text = log.text();
    // Compares positions in the text to check the order of the lines: the start, then the pull,
    // then the end of the sign-in.
    EXPECT_LT(text.find("sign-in start at"), text.find("sign-in pull took")) << text;
    EXPECT_LT(text.find("sign-in pull took"), text.find("signed in at")) << text;
    // Neither the link's token nor the new session may appear in the log, as either one would let
    // its reader sign in.
    EXPECT_EQ(text.find(token), std::string::npos);
    EXPECT_EQ(text.find(std::string(clientToken->view())), std::string::npos);
}

// With the flag set, the answer to the link request already carries a session. sendSignInLink then
// completes the sign-in itself, and neither the waiting address nor the notice about a mailed link
// may be left behind.
TEST_F(SignInTest, AServiceThatSignsInAtOnceCompletesWithoutALinkSent) {
    fake().setFlag("signin.issueAtOnce", JSONValue(true));
    SyncedDevice device = signedOutDevice();
    AppModel& model = *device.model;

    device.parts->rt.run(model.sendSignInLink(account().email));

    EXPECT_TRUE(model.signedIn.get());
    EXPECT_FALSE(model.accountSwitch->has_value());
    EXPECT_EQ(model.linkSentTo.get(), std::nullopt);
    EXPECT_EQ(model.notice.get(), std::nullopt);
    EXPECT_FALSE(model.isBusy.get());
    EXPECT_TRUE(device.keys().item(KeyStore::sessionAccount).has_value());
}

// Each way a sign-in pauses, with the fields of the pending switch, and
// that the pause changes nothing but accountSwitch.
TEST_F(SignInTest, APausedSignInHoldsTheSwitchsFieldsAndChangesNothingElse) {
    struct Case {
        std::string name;
        int heldChanges;  // -1: no account here
        bool byLink;
        std::int64_t unsynced;
        bool clears;
        bool link;
    };
    // The expected fields follow from two things. `clears` is true when an account is here
    // already, even with 0 unsynced changes, since its data would go. `link` is true when the
    // pause is about a link nobody asked for here, so the passkey case has it false and pauses
    // only for its 3 changes.
    const std::vector<Case> cases{
        {"an unrequested link, no account here", -1, true, 0, false, true},
        {"an unrequested link, another account with nothing unsynced", 0, true, 0, true, true},
        {"an unrequested link, another account with 3 changes", 3, true, 3, true, true},
        {"a passkey, another account with 3 changes", 3, false, 3, true, false},
    };
    for (const Case& c : cases) {
        SyncedDevice device = c.heldChanges < 0 ? signedOutDevice() : heldAccountDevice(c.heldChanges);
        AppModel& model = *device.model;
        // Differs from the newcomer's address, so the link below is an unrequested one. It is set
        // before the state is taken, which also shows that a pause keeps the address being waited
        // for.
        model.linkSentTo.set("someone-else@example.test");
        const FakeAccountSession newcomer = fake().createAccount();
        // One store means the switch was set once with all its fields, not built up in steps that
        // an observer could see half done.
        int switchStores = 0;
        (void)model.accountSwitch.observe([&switchStores](const auto&) { ++switchStores; });
        const SignInState before = stateOf(device);

        if (c.byLink) {
            device.parts->rt.run(model.signIn(unrequestedLinkToken(newcomer.email)));
        } else {
            // The fake prompt answers with the next step of its script, so the credential must be
            // queued before the sign-in starts.
            passkeys(model).script.push_back(registerPasskey(newcomer));
            device.parts->rt.run(model.signInWithPasskey(std::nullopt));
        }

        ASSERT_TRUE(model.accountSwitch->has_value()) << c.name;
        const AccountSwitch& pending = *model.accountSwitch.get();
        EXPECT_EQ(pending.result.account.id, newcomer.accountId) << c.name;
        EXPECT_EQ(pending.unsynced, c.unsynced) << c.name;
        EXPECT_EQ(pending.clears, c.clears) << c.name;
        EXPECT_EQ(pending.link, c.link) << c.name;
        EXPECT_EQ(switchStores, 1) << c.name;
        EXPECT_EQ(stateOf(device), before) << c.name;
        // The queue is flushed only on the way to a reset, so a run here would mean the
        // replacement had begun before the user agreed.
        EXPECT_TRUE(handOffOf(model).runs.empty()) << c.name;
        EXPECT_FALSE(model.isBusy.get()) << c.name;
        EXPECT_FALSE(model.holdsPanel.get()) << c.name;
    }
}

// With a passkey and nothing unsynced there is nothing to ask about, so the replacement goes
// straight through. The test pins its order: flush the queue, reset the old account, then store
// the new session. In another order the reset could take the new session with it, or the queue
// could be lost.
TEST_F(SignInTest, AnotherAccountWithNothingUnsyncedIsReplacedAtOnceFlushedAndResetBeforeTheNewSession) {
    SyncedDevice device = heldAccountDevice(0);
    AppModel& model = *device.model;
    const std::string oldToken(model.identity->sessionToken()->view());
    const FakeAccountSession newcomer = fake().createAccount("bo@example.test");
    passkeys(model).script.push_back(registerPasskey(newcomer));
    bool heldPanelWhileAsked = false;
    // Called while the prompt is up, the only time at which the held panel can be seen; both flags
    // are down again when the sign-in returns.
    passkeys(model).whileAsked = [&] { heldPanelWhileAsked = model.holdsPanel.get() && model.isBusy.get(); };
    // What the client and the key store hold when the reset empties the vault.
    std::optional<std::string> tokenAtReset;
    std::optional<std::string> itemAtReset;
    std::size_t flushesAtReset = 0;
    (void)model.vaultConfig.observe([&](const std::optional<VaultConfigV2>& config) {
        // The first store of an empty config is the moment of the reset. Later stores are skipped
        // through tokenAtReset, so they cannot overwrite what was noted then.
        if (config || tokenAtReset) return;
        tokenAtReset = std::string(model.identity->sessionToken()->view());
        itemAtReset = device.keys().item(KeyStore::sessionAccount);
        flushesAtReset = handOffOf(model).runs.size();
    });

    device.parts->rt.run(model.signInWithPasskey("  " + newcomer.email + " "));

    EXPECT_TRUE(heldPanelWhileAsked);
    ASSERT_EQ(passkeys(model).requests.size(), 1u);
    EXPECT_FALSE(model.accountSwitch->has_value());
    EXPECT_EQ(handOffOf(model).runs, std::vector<std::string>{"run unbounded"});
    EXPECT_EQ(flushesAtReset, 1u) << "the queue goes before the reset";
    // The old token in both places at the reset shows that the new session had not yet been stored
    // in either.
    EXPECT_EQ(tokenAtReset, oldToken) << "the reset comes before the new session";
    EXPECT_EQ(itemAtReset, oldToken);
    EXPECT_TRUE(model.signedIn.get());
    EXPECT_EQ(model.account.get()->id, newcomer.accountId);
    EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "") << "nothing of the old account";
    EXPECT_NE(device.keys().item(KeyStore::sessionAccount), oldToken);
    EXPECT_FALSE(model.isBusy.get());
    EXPECT_FALSE(model.holdsPanel.get());
    EXPECT_FALSE(model.dek->has_value()) << "the old account's key went with its data";
}

TEST_F(SignInTest, CancellingASwitchRevokesTheNewSessionAndKeepsEveryLocalByte) {
    SyncedDevice device = heldAccountDevice(3);
    AppModel& model = *device.model;
    model.linkSentTo.set("someone-else@example.test");
    const FakeAccountSession newcomer = fake().createAccount();
    device.parts->rt.run(model.signIn(unrequestedLinkToken(newcomer.email)));
    ASSERT_TRUE(model.accountSwitch->has_value());
    // Copied out now, because cancelling empties the switch and the session goes with it.
    const std::string newSession((*model.accountSwitch.get()).result.session.view());
    const SignInState before = stateOf(device);
    const std::uint64_t after = lastRequest();

    device.parts->rt.run(model.cancelAccountSwitch());

    EXPECT_FALSE(model.accountSwitch->has_value());
    // Exactly one logout, and it carries the new session. The session of the account that stays
    // here must not be ended.
    EXPECT_EQ(revokedSessions(after), std::vector<std::string>{"Bearer " + newSession});
    EXPECT_EQ(model.notice.get(), std::string(SignOutCheck::switchKeptNotice));
    // Cancelling may change one field of the state, the address a link was awaited for. The rest,
    // down to the number of saves, has to equal the state during the pause.
    SignInState expected = before;
    expected.linkSentTo = std::nullopt;
    EXPECT_EQ(stateOf(device), expected);
    EXPECT_TRUE(model.dek->has_value()) << "the vault stays open";
    // The new session is over on the service.
    try {
        (void)otherComputer(newSession)->me();
        // Reached only when me() returns; a revoked session must make it throw, with the kind
        // checked below.
        ADD_FAILURE() << "the revoked session still reads the account";
    } catch (const IdentityClientError& error) {
        EXPECT_EQ(error.kind(), IdentityClientError::Kind::unauthorized);
    }

    // Without a pending switch both do nothing.
    const std::uint64_t later = lastRequest();
    device.parts->rt.run(model.cancelAccountSwitch());
    device.parts->rt.run(model.confirmAccountSwitch());
    EXPECT_EQ(requestLines(later), std::vector<std::string>{});
    EXPECT_EQ(stateOf(device), expected);
}

// The counterpart of the test above: with 0 unsynced changes there is nothing to say was kept, so
// the notice is emptied instead of set. The older "Synced." makes the emptying visible.
TEST_F(SignInTest, CancellingASwitchWithNothingUnsyncedClearsTheNotice) {
    SyncedDevice device = signedOutDevice();
    AppModel& model = *device.model;
    const FakeAccountSession newcomer = fake().createAccount();
    device.parts->rt.run(model.signIn(unrequestedLinkToken(newcomer.email)));
    ASSERT_TRUE(model.accountSwitch->has_value());
    model.notice.set("Synced.");

    device.parts->rt.run(model.cancelAccountSwitch());

    EXPECT_EQ(model.notice.get(), std::nullopt);
    EXPECT_FALSE(model.signedIn.get());
}

// Confirming goes through the same flush and reset as a replacement that needs no question, but
// uses the session already held in the pending switch, so no second link is needed. The three
// unsynced notes are given up with the old account.
TEST_F(SignInTest, ConfirmingASwitchFlushesResetsAndSignsInAsTheNewAccount) {
    SyncedDevice device = heldAccountDevice(3);
    AppModel& model = *device.model;
    const FakeAccountSession newcomer = fake().createAccount();
    device.parts->rt.run(model.signIn(unrequestedLinkToken(newcomer.email)));
    ASSERT_TRUE(model.accountSwitch->has_value());
    // Both sessions are copied before confirming, which empties the switch and replaces the
    // client's token.
    const std::string newSession((*model.accountSwitch.get()).result.session.view());
    const std::string oldSession(model.identity->sessionToken()->view());
    const std::uint64_t after = lastRequest();
    std::vector<bool> busy;
    (void)model.isBusy.observe([&busy](bool value) { busy.push_back(value); });

    device.parts->rt.run(model.confirmAccountSwitch());

    EXPECT_FALSE(model.accountSwitch->has_value());
    EXPECT_EQ(handOffOf(model).runs, std::vector<std::string>{"run unbounded"});
    EXPECT_TRUE(model.signedIn.get());
    EXPECT_EQ(model.account.get()->id, newcomer.accountId);
    EXPECT_EQ(device.keys().item(KeyStore::sessionAccount), newSession);
    EXPECT_EQ(std::string(model.identity->sessionToken()->view()), newSession);
    EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "");
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_FALSE(model.dek->has_value());
    // The flag must go up first and be down at the end; the values between are left open.
    ASSERT_FALSE(busy.empty());
    EXPECT_TRUE(busy.front());
    EXPECT_FALSE(model.isBusy.get());
    EXPECT_EQ(device.local().saved.back().account->id, newcomer.accountId);
    // The reverse of cancelling: here the old session is ended and the new one kept.
    EXPECT_EQ(revokedSessions(after), std::vector<std::string>{"Bearer " + oldSession})
        << "the replaced account's session ends on the service";
    // Reads the new account's records from the fake itself, so a held note pushed under the wrong
    // account is found even if the model no longer shows it. "note-held" is the common start of
    // all their ids.
    const std::string newVault = toJSONText(fake().control("GET", "/_fake/records/" + newcomer.accountId));
    EXPECT_EQ(newVault.find("note-held"), std::string::npos) << "nothing of the old account reaches the new one";
}

// The account signing in has the same id as the one kept here, so even 2 unsynced changes raise no
// question: nothing is cleared, and the pull merges the service's notes with the local ones.
TEST_F(SignInTest, SigningInAgainAsTheAccountHereKeepsTheLocalVaultAndMergesItByThePull) {
    SyncedDevice device = heldAccountDevice(2);
    AppModel& model = *device.model;
    // Ends the session but leaves the account and its vault here, which is what the next sign-in
    // is compared with.
    model.endSession();
    ASSERT_FALSE(model.signedIn.get());
    // Added while this device is signed out, so note-web can only arrive by the pull of the new
    // sign-in.
    noteFromAnotherDevice("note-web");
    passkeys(model).script.push_back(registerPasskey(account()));

    device.parts->rt.run(model.signInWithPasskey(account().email));

    EXPECT_FALSE(model.accountSwitch->has_value());
    EXPECT_TRUE(model.signedIn.get());
    EXPECT_TRUE(handOffOf(model).runs.empty()) << "no reset";
    const std::string notes = fixtures::rowIds(model.remoteSnapshot.get(), "notes");
    for (const std::string id : {"note-held-0", "note-held-1", "note-web"})
        EXPECT_NE(notes.find(id), std::string::npos) << notes;
    EXPECT_TRUE(model.vaultConfig->has_value());
}

TEST_F(SignInTest, WithTheServiceDownEachWayEndsWithItsSentenceAndChangesNothingElse) {
    struct Case {
        std::string name;
        std::function<async::Task<>(AppModel&)> action;
        std::string message;
    };
    const std::vector<Case> cases{
        {"a link request", [](AppModel& m) { return m.sendSignInLink("ana@example.test"); },
         "Could not send the email."},
        {"a link sign-in", [](AppModel& m) { return m.signIn("token-1"); }, "That sign-in link is invalid or expired."},
        {"a passkey sign-in", [](AppModel& m) { return m.signInWithPasskey(std::nullopt); },
         "Could not sign in with a passkey."},
    };
    for (const Case& c : cases) {
        SyncedDevice device = signedOutDevice();
        AppModel& model = *device.model;
        model.linkSentTo.set("ana@example.test");
        const SignInState before = stateOf(device);
        // Drops every request before the service handles it, so each action fails at its first
        // one.
        fake().addSwitch(FakeSwitchPlan("/").count(1000).dropBefore());

        device.parts->rt.run(c.action(model));
        fake().clearSwitches();

        EXPECT_EQ(model.errorMessage.get(), c.message) << c.name;
        EXPECT_FALSE(model.isBusy.get()) << c.name;
        EXPECT_FALSE(model.holdsPanel.get()) << c.name;
        EXPECT_EQ(stateOf(device), before) << c.name;
        EXPECT_FALSE(model.accountSwitch->has_value()) << c.name;
        // The passkey options come from the service, so when that request fails the prompt must
        // not appear at all.
        EXPECT_TRUE(passkeys(model).requests.empty()) << c.name;
    }
}

TEST_F(SignInTest, APasskeyFailureSaysWhyAndAClosedPromptSaysNothing) {
    struct Case {
        std::string name;
        std::optional<fixtures::FakePasskeySignIn::Step> step;  // none: an unknown credential
        std::optional<std::string> message;
    };
    const std::vector<Case> cases{
        {"the authenticator failed", PasskeySignInError::Kind::failed, "That passkey could not sign you in."},
        {"the prompt was closed", PasskeySignInError::Kind::cancelled, std::nullopt},
        {"the service knows no such passkey", std::nullopt, "That sign-in did not match this account."},
    };
    for (const Case& c : cases) {
        SyncedDevice device = signedOutDevice();
        AppModel& model = *device.model;
        // Shows that a sign-in clears the older message. For the closed prompt, which has no
        // message of its own, the result is then none and not the old text.
        model.errorMessage.set("an older error");
        // A case without a step answers with a credential id that was not registered for any
        // account, so the refusal comes from the service and not from the prompt.
        passkeys(model).script.push_back(c.step.value_or(crypto::Bytes{0x01, 0x02}));
        const SignInState before = stateOf(device);

        device.parts->rt.run(model.signInWithPasskey(" \n"));

        EXPECT_EQ(model.errorMessage.get(), c.message) << c.name;
        EXPECT_EQ(stateOf(device), before) << c.name;
        EXPECT_FALSE(model.isBusy.get()) << c.name;
        EXPECT_FALSE(model.holdsPanel.get()) << c.name;
        const std::vector<fixtures::CapturedRequest> requests = fake().requests();
        // Searches from the newest request backwards, so the options request found is the one this
        // case sent.
        const auto options = std::find_if(requests.rbegin(), requests.rend(), [](const auto& request) {
            return request.path == "/v1/webauthn/authenticate/options";
        });
        ASSERT_NE(options, requests.rend()) << c.name;
        EXPECT_EQ(JSONValue::parse(options->body), JSONValue(JSONObject{})) << c.name << ": a blank address is none";
    }
}

TEST_F(SignInTest, ABadLinkWhileSignedInIsAnAlertAndSignedOutAMessage) {
    seedVault();
    for (const bool signedIn : {true, false}) {
        SyncedDevice device = signedIn ? startDevice() : signedOutDevice();
        AppModel& model = *device.model;
        fixtures::FakeShell& shell = device.parts->shell;
        // Answers the alert with its first and only button, "OK".
        shell.scriptedAnswers.push_back(0);
        const SignInState before = stateOf(device);

        device.parts->rt.run(model.signIn("used-or-unknown"));

        EXPECT_FALSE(model.isBusy.get());
        EXPECT_EQ(stateOf(device), before);
        if (signedIn) {
            EXPECT_EQ(model.errorMessage.get(), std::nullopt);
            // The app comes to the front before the alert, so that the alert is not opened behind
            // other windows. Signed out, the sentence goes to errorMessage and the shell is not
            // called.
            EXPECT_EQ(shell.calls, (std::vector<std::string>{"front", "alert Couldn't use that sign-in link"}));
            ASSERT_EQ(shell.alerts.size(), 1u);
            EXPECT_EQ(
                shell.alerts[0],
                (ShellAlert{"Couldn't use that sign-in link", "That sign-in link is invalid or expired.", {"OK"}}));
        } else {
            EXPECT_EQ(model.errorMessage.get(), "That sign-in link is invalid or expired.");
            EXPECT_TRUE(shell.calls.empty());
        }
    }
}

// The launch's refused session keeps the account here, so that a sign-in
// as another account afterwards is seen as one and asks first.
TEST_F(SignInTest, AfterARefusedLaunchSessionASignInAsAnotherAccountAsksFirst) {
    SyncedDevice device = heldAccountDevice(2);
    // Copies the stored record before the model goes, as it stands for the file the next launch
    // finds.
    const LocalVaultRecord kept = *device.local().stored;
    device.model.reset();
    SyncedDevice relaunched;
    relaunched.model = relaunched.parts->makeModel(fakeEndpoints());
    relaunched.local().stored = kept;
    // The service does not know this session, so the bootstrap below is refused: the device ends
    // signed out but still holds the account and its notes.
    relaunched.keys().hold(KeyStore::sessionAccount, "revoked-session");
    AppModel& model = *relaunched.model;
    relaunched.parts->rt.run(model.bootstrap());
    ASSERT_FALSE(model.signedIn.get());
    ASSERT_TRUE(model.account->has_value());

    const FakeAccountSession newcomer = fake().createAccount("cy@example.test");
    relaunched.parts->rt.run(model.sendSignInLink(newcomer.email));
    // This link was asked for here, so the pause can only come from the other account and its
    // unsynced notes, not from the link.
    relaunched.parts->rt.run(model.signIn(lastLinkToken()));

    ASSERT_TRUE(model.accountSwitch->has_value());
    EXPECT_FALSE((*model.accountSwitch.get()).link) << "the link was asked for here";
    EXPECT_TRUE((*model.accountSwitch.get()).clears);
    EXPECT_GE((*model.accountSwitch.get()).unsynced, 2);
    EXPECT_FALSE(model.signedIn.get());
    EXPECT_EQ(model.account.get()->id, account().accountId);
    EXPECT_NE(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "");
}

}  // namespace sign_in_tests
}  // namespace vevu
