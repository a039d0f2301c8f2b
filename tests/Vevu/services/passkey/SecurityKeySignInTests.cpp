// Passkey sign-in through a software security key against the fake identity
// service over loopback: the assertion the service receives (checked here,
// as the fake accepts any signature), the relying party and its refusal,
// the challenge, and every way an attempt ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/services/passkey/SecurityKeyPrompt.hpp"
#include "Vevu/services/passkey/SecurityKeySignIn.hpp"
#include "identity/ServiceHosts.hpp"
#include "identity/WebAuthnBase64URL.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "support/IdentityClientFixture.hpp"
#include "support/ModelRuntime.hpp"
#include "tests/Vevu/services/passkey/SoftwareAuthenticator.hpp"

namespace vevu::passkey {
namespace {

using Behaviour = fixtures::SoftwareAuthenticator::Behaviour;

const std::string webDomain(hosts::relyingPartyDomain);

// Copies byte for byte with no decoding, so a search in the result sees exactly what was sent.
std::string textOf(const crypto::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Text that does not decode gives empty bytes instead of throwing, so a check against real bytes
// fails as a plain mismatch. Where empty bytes are expected, the result cannot tell bad text from
// empty text, and the text itself has to be compared as well.
crypto::Bytes bytesOfBase64URL(const std::string& text) {
    const auto bytes = crypto::base64::decodeUrl(text);
    return bytes.value_or(crypto::Bytes{});
}

// The string member of a JSON object; empty when there is none.
std::string stringAt(const JSONValue& object, std::string_view key) {
    const JSONValue* member = object.find(key);
    // A member that is present but not a string also ends as empty text, so a wrong type shows up
    // as a failed comparison.
    const std::string* text = member ? member->stringValue() : nullptr;
    return text ? *text : std::string();
}

// Finds the prompt among the application's top-level windows, as the tests get no handle to it
// from the sign-in. Hidden prompts are passed over, so one that is closed but not yet destroyed
// counts as gone. The caller does not own the result, and null means no prompt is up.
SecurityKeyPrompt* shownPrompt() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* prompt = qobject_cast<SecurityKeyPrompt*>(window);
        if (prompt && prompt->isVisible()) return prompt;
    }
    return nullptr;
}

// The default challenge is valid unpadded base64url, so tests that are not about the challenge
// need not give one. Passing nullopt as rpId stands for a service that names no relying party,
// which is different from an empty name.
PasskeyRequestOptions optionsFor(std::optional<std::string> rpId, std::string challenge = "3q2-7w") {
    PasskeyRequestOptions options;
    options.challenge = std::move(challenge);
    options.rpId = std::move(rpId);
    return options;
}

// Holds one sign-in attempt's parts: the runtime that drives the request, the software key that
// answers it, and the sign-in between them. Tests script the key first, then either run the
// request to its end with failureOf or rt.run, or stop halfway with startWithPromptUp to act on
// the visible prompt.
class SecurityKeySignInTest : public fixtures::IdentityClientTest {
protected:
    void TearDown() override {
        // The sign-in goes first because destroying it joins its worker; the prompt check then
        // looks at the state after the attempt is really over.
        signIn.reset();
        ASSERT_EQ(shownPrompt(), nullptr) << "an attempt left its prompt up";
    }

    // The kind of PasskeySignInError the request ends with, checking its
    // description; a test failure when it ends otherwise.
    std::optional<PasskeySignInError::Kind> failureOf(PasskeyRequestOptions options) {
        // Only PasskeySignInError is caught. An exception of another type leaves this helper and
        // fails the calling test, so a device error cannot pass for a sign-in failure.
        try {
            (void)rt.run(signIn->requestAssertion(std::move(options)));
        } catch (const PasskeySignInError& failure) {
            // Every kind but cancelled must share one sentence, so a refused relying party, a
            // missing key and an incomplete answer all read the same to the user.
            EXPECT_STREQ(failure.what(), failure.kind() == PasskeySignInError::Kind::cancelled
                                             ? "Passkey sign-in was cancelled."
                                             : "That passkey could not sign you in.");
            return failure.kind();
        }
        ADD_FAILURE() << "the request did not fail with PasskeySignInError";
        return std::nullopt;
    }

    // Spawns the request and runs until its prompt is up.
    async::TaskHandle<PasskeyAssertion> startWithPromptUp(PasskeyRequestOptions options) {
        // Spawning returns at once, and the main loop is then run by hand until the prompt is
        // visible. The wait is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value, so the handle comes back even after a time-out.
        auto handle = async::spawn(rt.runtime, signIn->requestAssertion(std::move(options)));
        EXPECT_TRUE(rt.main.runUntil([] { return shownPrompt() != nullptr; }, std::chrono::seconds(10)));
        return handle;
    }

    // Registers the software key's credential for a new account with the
    // fake, as the account screen does; gives the account.
    fixtures::FakeAccountSession registerKey() {
        // The registration runs on a client with the new account's session, which ties the
        // credential to that account. A later sign-in by another client can then be checked
        // against the returned accountId.
        const fixtures::FakeAccountSession account = fake().createAccount();
        const auto client = makeClient(account.session);
        const PasskeyCreationOptions creation = client->passkeyRegisterOptions();
        // The client data of a creation echoes the challenge just served, so the options have to
        // be fetched before this text is built.
        const std::string created = toJSONText(JSONValue(JSONObject{
            {"type", "webauthn.create"}, {"challenge", creation.challenge}, {"origin", "https://" + webDomain}}));
        (void)client->passkeyRegister(
            PasskeyRegistration(key->credentialId, crypto::Bytes(created.begin(), created.end()), {0xA0}));
        return account;
    }

    // Members are destroyed in reverse order, so the runtime outlives both the key and the
    // sign-in.
    fixtures::ModelRuntime rt;
    // Must stay above signIn, whose initialiser reads this pointer. A test that replaces the key
    // has to rebuild signIn as well, since the existing sign-in was given the old one.
    std::shared_ptr<fixtures::SoftwareAuthenticator> key = std::make_shared<fixtures::SoftwareAuthenticator>();
    // The callback supplies the window the prompt is placed over; null means there is none, which
    // is enough for all tests but the one about placement.
    std::unique_ptr<SecurityKeySignIn> signIn = std::make_unique<SecurityKeySignIn>(
        key, [] { return nullptr; }, webDomain);
};

TEST_F(SecurityKeySignInTest, TheKeysAssertionSignsInAndCarriesWhatAVerifierChecks) {
    const fixtures::FakeAccountSession account = registerKey();
    const auto client = makeClient();
    const PasskeyRequestOptions options = client->passkeyAuthenticateOptions(std::nullopt);
    // With no name from the service, the domain found in the assertion below can only have come
    // from the sign-in's own webDomain.
    ASSERT_FALSE(options.rpId.has_value()) << "the fake names no relying party";

    const PasskeyAssertion assertion = rt.run(signIn->requestAssertion(options));

    // The fields: base64url without padding, id and rawId one text.
    EXPECT_EQ(assertion.id, webauthn::base64URL(key->credentialId));
    EXPECT_EQ(assertion.rawId, assertion.id);
    EXPECT_EQ(assertion.type, "public-key");
    EXPECT_EQ(assertion.response.userHandle, webauthn::base64URL(key->userHandle));
    // The key's lengths make padding visible: 16 credential bytes take 24 characters in standard
    // base64, ending in "==", but 22 here, and the 5 handle bytes take 7 instead of 8. A missing
    // user handle would pass this loop as empty text; the comparison above is what catches it.
    for (const std::string& field :
         {assertion.id, assertion.response.clientDataJSON, assertion.response.authenticatorData,
          assertion.response.signature, assertion.response.userHandle.value_or("")}) {
        EXPECT_EQ(field.find('='), std::string::npos) << field;
        EXPECT_EQ(field.find_first_of("+/"), std::string::npos) << field;
    }

    // The client data: a sign-in, the service's challenge, our origin.
    const crypto::Bytes clientData = bytesOfBase64URL(assertion.response.clientDataJSON);
    const JSONValue collected = JSONValue::parse(textOf(clientData));
    EXPECT_EQ(stringAt(collected, "type"), "webauthn.get");
    // Compared as bytes, so this holds for any spelling that decodes to the challenge the service
    // issued.
    EXPECT_EQ(bytesOfBase64URL(stringAt(collected, "challenge")), options.challengeData());
    EXPECT_EQ(stringAt(collected, "origin"), "https://" + webDomain);
    // JSON lets a slash be written with a backslash before it, and parsing removes the difference,
    // so the raw text has to be searched.
    EXPECT_EQ(textOf(clientData).find("\\/"), std::string::npos) << "the origin's slashes are not escaped";

    // The authenticator data names the relying party, and the signature
    // covers it and the client data's hash under the registered key.
    const crypto::Bytes authenticatorData = bytesOfBase64URL(assertion.response.authenticatorData);
    // 32 bytes of SHA-256, 1 byte of flags and 4 bytes of counter make 37. The assertion stops the
    // test here because the checks below index into these bytes.
    ASSERT_EQ(authenticatorData.size(), 37u);
    // Only the first 32 bytes, the domain's hash, are compared. The counter would differ: the key
    // raises it before signing, so its first answer carries 1, not the 0 passed here.
    const crypto::Bytes expectedStart = key->authenticatorDataFor(webDomain, 0);
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.begin() + 32, authenticatorData.begin()));
    EXPECT_TRUE(authenticatorData[32] & fixtures::SoftwareAuthenticator::userPresentFlag);
    // Rebuilds the signed message, 37 bytes of authenticator data followed by the 32-byte hash, 69
    // in all. The hash is taken over the client data as received, since writing the parsed JSON
    // again could change its bytes and so the hash.
    crypto::Bytes signedBytes = authenticatorData;
    const crypto::Sha256Digest clientDataHash = crypto::sha256(clientData);
    signedBytes.insert(signedBytes.end(), clientDataHash.begin(), clientDataHash.end());
    EXPECT_TRUE(key->key.publicKey().isValidSignature(bytesOfBase64URL(assertion.response.signature), signedBytes));
    // The hash given to the key must belong to the very client data sent to the service, not to
    // another rendering of it.
    EXPECT_EQ(key->requests().at(0).clientDataHash, clientDataHash);

    // The service signs the account in, and the session answers as it.
    const LoginResponse login = client->passkeyAuthenticate(assertion);
    EXPECT_EQ(login.account.id, account.accountId);
    // A fresh client that has nothing but the returned session must answer as the same account,
    // which shows the session works and not just that an id came back.
    EXPECT_EQ(makeClient(std::string(login.session.view()))->me().id, account.accountId);
}

TEST_F(SecurityKeySignInTest, OnlyTheProductsRelyingPartyIsAskedForAndOthersAreRefusedBeforeAnyDevice) {
    struct Case {
        const char* name;
        std::optional<std::string> rpId;
        // True when the key must get exactly one request, for webDomain; false when the attempt
        // must fail before devices are even listed.
        bool asked;
    };
    // The name has to match exactly: neither a subdomain, nor a longer name with the same ending,
    // nor other letter case is accepted. An empty name is refused too, while an absent one falls
    // back to the web domain.
    const std::vector<Case> cases = {
        {"none named: the web domain", std::nullopt, true},
        {"the web domain named", webDomain, true},
        {"another site", std::string("bank.example"), false},
        {"a subdomain", "id." + webDomain, false},
        {"a look-alike ending", "not" + webDomain, false},
        {"another case", std::string("VEVU.APP"), false},
        {"empty", std::string(), false},
    };
    for (const Case& c : cases) {
        // A new key starts its counts at zero, so one request or no listing can be read as this
        // case's own. The sign-in is rebuilt to use it.
        key = std::make_shared<fixtures::SoftwareAuthenticator>();
        signIn = std::make_unique<SecurityKeySignIn>(
            key, [] { return nullptr; }, webDomain);
        if (c.asked) {
            const PasskeyAssertion assertion = rt.run(signIn->requestAssertion(optionsFor(c.rpId)));
            ASSERT_EQ(key->requests().size(), 1u) << c.name;
            EXPECT_EQ(key->requests()[0].relyingPartyId, webDomain) << c.name;
            const JSONValue collected = JSONValue::parse(textOf(bytesOfBase64URL(assertion.response.clientDataJSON)));
            EXPECT_EQ(stringAt(collected, "origin"), "https://" + webDomain) << c.name;
        } else {
            EXPECT_EQ(failureOf(optionsFor(c.rpId)), PasskeySignInError::Kind::failed) << c.name;
            // An empty request list alone would also result from a search that found no key; zero
            // listings shows that the refusal came before the search.
            EXPECT_EQ(key->listings(), 0) << c.name << ": no device was looked for";
            EXPECT_TRUE(key->requests().empty()) << c.name;
        }
    }
}

TEST_F(SecurityKeySignInTest, TheChallengeBytesReachTheClientDataAndBadTextGoesOutEmpty) {
    struct Case {
        const char* name;
        std::string challenge;
        // What the challenge must decode to; empty for text that is not base64url.
        crypto::Bytes bytes;
    };
    // The expected bytes come from the standard spelling of the same value: "_-8AAQ" becomes
    // "/+8AAQ==" once the two url letters are swapped and its 6 characters are padded to 8.
    const std::vector<Case> cases = {
        {"unpadded base64url", "3q2-7w", *crypto::base64::decode("3q2+7w==")},
        {"unpadded, both url letters", "_-8AAQ", *crypto::base64::decode("/+8AAQ==")},
        {"not base64url", "not base64url!", {}},
    };
    for (const Case& c : cases) {
        const PasskeyAssertion assertion = rt.run(signIn->requestAssertion(optionsFor(std::nullopt, c.challenge)));
        const JSONValue collected = JSONValue::parse(textOf(bytesOfBase64URL(assertion.response.clientDataJSON)));
        const std::string sent = stringAt(collected, "challenge");
        EXPECT_EQ(bytesOfBase64URL(sent), c.bytes) << c.name;
        // Needed besides the byte check: had the bad text been passed through unchanged, it would
        // also decode to nothing here and match the empty bytes. The text must really be empty.
        EXPECT_EQ(sent, webauthn::base64URL(c.bytes)) << c.name;
    }
    EXPECT_EQ(key->requests().size(), cases.size()) << "a bad challenge still asks the key";
}

TEST_F(SecurityKeySignInTest, ThePromptsCancelEndsTheAttemptAsCancelledAndStopsTheKey) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*cancel)(SecurityKeyPrompt&);
    };
    const std::vector<Case> cases = {
        {"the Cancel button",
         [](SecurityKeyPrompt& prompt) { QTest::mouseClick(&prompt.cancelButton(), Qt::LeftButton); }},
        {"Escape", [](SecurityKeyPrompt& prompt) { QTest::keyClick(&prompt, Qt::Key_Escape); }},
        {"the window's close button", [](SecurityKeyPrompt& prompt) { prompt.close(); }},
    };
    for (const Case& c : cases) {
        // This key never answers by itself, so the attempt can end only through the cancel. It is
        // set in each round because the key made at the end of the last one starts out signing at
        // once.
        key->setBehaviour(Behaviour::waitForStop);
        auto handle = startWithPromptUp(optionsFor(std::nullopt));
        SecurityKeyPrompt* prompt = shownPrompt();
        ASSERT_NE(prompt, nullptr) << c.name;
        EXPECT_EQ(prompt->windowTitle(), "Vevu");
        c.cancel(*prompt);
        ASSERT_TRUE(rt.runUntilDone(handle)) << c.name;
        try {
            (void)handle.get();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const PasskeySignInError& failure) {
            EXPECT_EQ(failure.kind(), PasskeySignInError::Kind::cancelled) << c.name;
            EXPECT_STREQ(failure.what(), "Passkey sign-in was cancelled.") << c.name;
        }
        EXPECT_EQ(shownPrompt(), nullptr) << c.name;
        key = std::make_shared<fixtures::SoftwareAuthenticator>();
        // The assignment destroys the old sign-in and so joins its worker. That worker is inside a
        // key that waits for a stop, so the loop moves on only if the cancel reached the key.
        signIn = std::make_unique<SecurityKeySignIn>(
            key, [] { return nullptr; }, webDomain);
    }
}

TEST_F(SecurityKeySignInTest, TheKeysOwnCancelAndEveryIncompleteAnswerEndTheAttempt) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        // False makes the device list empty, so the key is never asked and its behaviour does not
        // matter.
        bool attached;
        PasskeySignInError::Kind kind;
    };
    // The key's own time-out reaches the sign-in as a cancelled device error and counts as a
    // cancel, while a missing passkey counts as a failure. In the last three cases the key does
    // sign but one field is emptied, and the attempt must fail instead of giving out a partial
    // assertion.
    const std::vector<Case> cases = {
        {"the key's time-out", Behaviour::keyTimedOut, true, PasskeySignInError::Kind::cancelled},
        {"no key attached", Behaviour::sign, false, PasskeySignInError::Kind::failed},
        {"no passkey on the key", Behaviour::noCredential, true, PasskeySignInError::Kind::failed},
        {"no user handle", Behaviour::withoutUserHandle, true, PasskeySignInError::Kind::failed},
        {"no signature", Behaviour::withoutSignature, true, PasskeySignInError::Kind::failed},
        {"no authenticator data", Behaviour::withoutAuthenticatorData, true, PasskeySignInError::Kind::failed},
    };
    for (const Case& c : cases) {
        // One key serves all rounds, so both settings are written every time; otherwise the
        // detached state of the second case would carry over into the third.
        key->setBehaviour(c.behaviour);
        key->setAttached(c.attached);
        EXPECT_EQ(failureOf(optionsFor(std::nullopt)), c.kind) << c.name;
        EXPECT_EQ(shownPrompt(), nullptr) << c.name << ": the prompt closes with the attempt";
    }
}

TEST_F(SecurityKeySignInTest, AnyOtherDeviceFailureIsPassedOnUnchanged) {
    key->setBehaviour(Behaviour::deviceFault);
    try {
        (void)rt.run(signIn->requestAssertion(optionsFor(std::nullopt)));
        ADD_FAILURE() << "no failure";
    } catch (const PasskeyAuthenticatorError& failure) {
        // The error keeps its own type as well as its kind and text. Turned into a
        // PasskeySignInError, it would miss this catch and fail the test.
        EXPECT_EQ(failure.kind(), PasskeyAuthenticatorError::Kind::device);
        EXPECT_STREQ(failure.what(), "the key stopped answering");
    }
}

TEST_F(SecurityKeySignInTest, AKeyThatAnswersAfterCancelIsIgnoredAndTheNextAttemptSignsAfresh) {
    key->setBehaviour(Behaviour::holdThenSign);
    // The two attempts use different challenges, so the client data shows which of them an answer
    // belongs to. This key ignores the stop, so its worker is still waiting when the cancelled
    // request is already done.
    auto cancelled = startWithPromptUp(optionsFor(std::nullopt, "AAAA"));
    QTest::mouseClick(&shownPrompt()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(rt.runUntilDone(cancelled));

    key->release();  // the key answers after all, a second completion
    ASSERT_TRUE(key->waitForAnswers(1, std::chrono::seconds(10)));
    // Runs what is waiting on the main thread before the handle is read, so that a late completion
    // gets its chance to disturb the result. The cancelled outcome must stand.
    rt.drain();
    EXPECT_THROW((void)cancelled.get(), PasskeySignInError);

    key->setBehaviour(Behaviour::sign);
    const PasskeyAssertion next = rt.run(signIn->requestAssertion(optionsFor(std::nullopt, "AQID")));
    const JSONValue collected = JSONValue::parse(textOf(bytesOfBase64URL(next.response.clientDataJSON)));
    EXPECT_EQ(stringAt(collected, "challenge"), "AQID") << "the answer of this attempt, not the late one";
    // One late answer and one for this attempt: the second request was signed anew and did not
    // reuse the first signature.
    EXPECT_EQ(key->answers(), 2);
}

TEST_F(SecurityKeySignInTest, ThePromptStandsOverTheAnchor) {
    QWidget panel;
    panel.setGeometry(600, 100, 420, 560);
    panel.show();
    key->setBehaviour(Behaviour::waitForStop);
    // Replaces the fixture's sign-in, which has no anchor, with one that is given the panel.
    signIn = std::make_unique<SecurityKeySignIn>(
        key, [&panel] { return &panel; }, webDomain);

    auto handle = startWithPromptUp(optionsFor(std::nullopt));
    SecurityKeyPrompt* prompt = shownPrompt();
    ASSERT_NE(prompt, nullptr);
    // Centred, give or take the rounding of odd sizes and a frame.
    const QPoint offset = prompt->frameGeometry().center() - panel.frameGeometry().center();
    // The length is the sum of both distances, so an offset of (1, -2) counts 3 and passes, while
    // (3, 2) counts 5 and fails.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << ", " << offset.y();
    // The key waits for a stop, so the attempt has to be cancelled here for the prompt to be gone
    // by TearDown.
    QTest::mouseClick(&prompt->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(rt.runUntilDone(handle));
    EXPECT_THROW((void)handle.get(), PasskeySignInError);
}

TEST_F(SecurityKeySignInTest, ADroppedRequestClosesItsPromptAndStopsTheKey) {
    key->setBehaviour(Behaviour::waitForStop);
    auto handle = startWithPromptUp(optionsFor(std::nullopt));
    handle.cancel();
    ASSERT_TRUE(rt.runUntilDone(handle));
    // Cancelling the task itself gives TaskCancelled, not the PasskeySignInError of a user's
    // cancel, so callers can tell the two apart.
    EXPECT_THROW((void)handle.get(), async::TaskCancelled);
    EXPECT_EQ(shownPrompt(), nullptr);
    signIn.reset();  // joins the worker, which ended on the stop
    // Read only after the join, because the worker sets this flag when it wakes and an earlier
    // look could come too soon.
    EXPECT_TRUE(key->sawStop());
}

}  // namespace
}  // namespace vevu::passkey
