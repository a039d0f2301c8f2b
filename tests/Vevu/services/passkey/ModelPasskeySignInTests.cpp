// The app model signing in with the production passkey sign-in and a
// software security key against the fake identity service: the session
// it keeps, the silence of a cancel, and the refusal of a relying party
// that is not the product's, which the user sees as a failed passkey.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/passkey/SecurityKeyPrompt.hpp"
#include "Vevu/services/passkey/SecurityKeySignIn.hpp"
#include "identity/ServiceHosts.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/AppModelFixture.hpp"
#include "support/IdentityClientFixture.hpp"
#include "tests/Vevu/services/passkey/SoftwareAuthenticator.hpp"

namespace vevu::passkey {
namespace {

// Runs the whole sign-in from the model to the fake service and back: the service gives options,
// the sign-in shows its prompt and asks the software key, and the service's answer becomes the
// model's session. The key is shared between the test and the sign-in, so a test can set its
// behaviour beforehand and read afterwards what it was asked. An account must have the key's
// credential registered before the model signs in with it.
class ModelPasskeySignInTest : public fixtures::IdentityClientTest {
protected:
    void SetUp() override {
        IdentityClientTest::SetUp();
        AppServices services = parts.services(endpointsAt(fake().origin()));
        // Takes the place of the sign-in that came with the services, and must do so before they
        // are moved into the model. The callback returns no window, so the prompt stands without
        // an anchor.
        services.passkeySignIn = std::make_unique<SecurityKeySignIn>(
            key, [] { return nullptr; }, std::string(hosts::relyingPartyDomain));
        model = std::make_unique<AppModel>(std::move(services));
    }

    // A new account with the software key's credential registered.
    fixtures::FakeAccountSession accountWithKey() {
        const fixtures::FakeAccountSession account = fake().createAccount();
        // Registration belongs to an account, so this client carries the new account's session.
        const auto client = makeClient(account.session);
        const PasskeyCreationOptions creation = client->passkeyRegisterOptions();
        // The service's own challenge goes back in the client data, tying this registration to the
        // options just fetched.
        const std::string created = toJSONText(JSONValue(JSONObject{
            {"type", "webauthn.create"}, {"challenge", creation.challenge}, {"origin", "https://vevu.app"}}));
        (void)client->passkeyRegister(
            PasskeyRegistration(key->credentialId, crypto::Bytes(created.begin(), created.end()), {0xA0}));
        return account;
    }

    std::shared_ptr<fixtures::SoftwareAuthenticator> key = std::make_shared<fixtures::SoftwareAuthenticator>();
    fixtures::AppModelParts parts;
    // Declared last and so destroyed first, while the runtime in parts and the key are still there
    // for it to finish with.
    std::unique_ptr<AppModel> model;
};

TEST_F(ModelPasskeySignInTest, ATouchedKeySignsTheModelIn) {
    const fixtures::FakeAccountSession account = accountWithKey();
    parts.rt.run(model->signInWithPasskey(std::nullopt));

    EXPECT_TRUE(model->signedIn.get());
    ASSERT_TRUE(model->account->has_value());
    EXPECT_EQ(model->account.get()->id, account.accountId);
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
    // A separate client uses the stored token, which shows that the service accepts it and that it
    // belongs to this account.
    EXPECT_EQ(makeClient(std::string(model->identity->sessionToken()->view()))->me().id, account.accountId);
}

TEST_F(ModelPasskeySignInTest, CancellingThePromptSaysNothingAndSignsNobodyIn) {
    (void)accountWithKey();
    // Set before the sign-in starts: the key then gives no answer until it is told to stop, which
    // keeps the prompt open.
    key->setBehaviour(fixtures::SoftwareAuthenticator::Behaviour::waitForStop);
    // Spawned, not run to the end: the sign-in cannot finish until the click further down.
    const auto handle = async::spawn(parts.rt.runtime, model->signInWithPasskey(std::nullopt));
    SecurityKeyPrompt* prompt = nullptr;
    ASSERT_TRUE(parts.rt.main.runUntil(
        [&prompt] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The model hands out no pointer to its prompt, so it is looked for among the
                // application's windows. It must be visible, as it is about to be clicked.
                if (auto* shown = qobject_cast<SecurityKeyPrompt*>(window); shown && shown->isVisible()) prompt = shown;
            }
            return prompt != nullptr;
        },
        std::chrono::seconds(10)));
    EXPECT_TRUE(model->holdsPanel.get()) << "the panel stays while the key is asked";
    QTest::mouseClick(&prompt->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(parts.rt.runUntilDone(handle));

    EXPECT_FALSE(model->signedIn.get());
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model->holdsPanel.get());
    model.reset();  // its sign-in joins the key's worker, which ended on the stop
    EXPECT_TRUE(key->sawStop());
}

TEST_F(ModelPasskeySignInTest, AServiceNamingAnotherRelyingPartyGetsNoSignature) {
    (void)accountWithKey();
    // Replaces the service's options with ones that name another domain.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/webauthn/authenticate/options")
                         .status(200)
                         .json(JSONValue(JSONObject{
                             {"options", JSONValue(JSONObject{{"challenge", "AAAA"}, {"rpId", "bank.example"}})}})));
    parts.rt.run(model->signInWithPasskey(std::nullopt));

    EXPECT_FALSE(model->signedIn.get());
    EXPECT_EQ(model->errorMessage.get(), std::string(AppModel::passkeyRefusedText));
    // The refusal comes before the key is involved at all: no devices are listed and no assertion
    // is requested.
    EXPECT_EQ(key->listings(), 0);
    EXPECT_TRUE(key->requests().empty());
}

}  // namespace
}  // namespace vevu::passkey
