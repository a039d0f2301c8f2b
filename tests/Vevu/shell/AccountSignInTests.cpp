// The sign-in screen against the fake identity service: the busy titles,
// the buttons' enabling on blank text, a pasted link found inside a
// sentence, a paste without one, and the sign-up page.
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/SignInScreen.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "kit/TextLabel.hpp"
#include "support/FakePasskeySignIn.hpp"
#include "tests/Vevu/shell/AccountScreenFixture.hpp"

namespace vevu {
namespace account_sign_in_tests {

using fixtures::FakeSwitchPlan;

// Starts each test signed out, with a model that talks to the fake service. The tests build their
// own screen, so it goes before the model it was given.
class AccountSignInTest : public fixtures::AccountScreenTest {
protected:
    // The base set-up runs first because `startSignedOut` takes the fake's origin for the model's
    // endpoints.
    void SetUp() override {
        AccountScreenTest::SetUp();
        startSignedOut();
    }

    // Replaces the field's text through key events, as a person would enter it. Without the clear,
    // a second call would append to the first text.
    static void type(QLineEdit& field, const QString& text) {
        field.clear();
        QTest::keyClicks(&field, text);
    }
};

TEST_F(AccountSignInTest, BothBusyTitlesFollowTheModelWhicheverActionMadeItBusy) {
    SignInScreen screen(model());
    type(screen.emailField(), QString::fromStdString(account().email));
    // The link field needs text here: on a blank field the button would be disabled anyway, and
    // the busy check below would prove nothing.
    type(screen.linkField(), QStringLiteral("https://vevu.app/auth/link?token=abc"));
    EXPECT_EQ(screen.passkeyButton().title(), "Sign in with passkey");
    EXPECT_EQ(screen.emailLinkButton().title(), "Email me a sign-in link");
    EXPECT_TRUE(screen.useLinkButton().isEnabled());

    // The e-mail link is under way: the passkey button waits too.
    fake().addSwitch(FakeSwitchPlan("/v1/auth/email").delay(1.0));
    // The delay set above holds back the service's answer, so the busy state lasts long enough to
    // be seen. It has to be in place before the click.
    QTest::mouseClick(&screen.emailLinkButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model().isBusy.get(); }));
    EXPECT_EQ(screen.passkeyButton().title(), QStringLiteral("Waiting\u2026"));
    EXPECT_EQ(screen.emailLinkButton().title(), QStringLiteral("Sending\u2026"));
    for (QPushButton* button :
         {static_cast<QPushButton*>(&screen.passkeyButton()), static_cast<QPushButton*>(&screen.emailLinkButton()),
          static_cast<QPushButton*>(&screen.useLinkButton())})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();

    // The answer ends the busy state. The address is still in its field, so the e-mail button
    // comes back enabled along with the passkey button.
    ASSERT_TRUE(runUntil([&] { return !model().isBusy.get(); }));
    EXPECT_EQ(screen.passkeyButton().title(), "Sign in with passkey");
    EXPECT_EQ(screen.emailLinkButton().title(), "Email me a sign-in link");
    EXPECT_TRUE(screen.passkeyButton().isEnabled());
    EXPECT_TRUE(screen.emailLinkButton().isEnabled());
    // Comparing the whole list also shows that no error stands beside the notice.
    EXPECT_EQ(screen.messages().shownTexts(), std::vector<QString>{QString::fromUtf8(AppModel::linkSentText.data())});

    // Busy for any other reason reads the same.
    model().isBusy.set(true);
    // Nothing was clicked this time, so the titles must come from the model's flag and not from a
    // record of the button used.
    EXPECT_EQ(screen.passkeyButton().title(), QStringLiteral("Waiting\u2026"));
    EXPECT_EQ(screen.emailLinkButton().title(), QStringLiteral("Sending\u2026"));
    EXPECT_FALSE(screen.useLinkButton().isEnabled());
}

TEST_F(AccountSignInTest, BlankTextDisablesTheEmailLinkAndUseLinkButNotThePasskey) {
    SignInScreen screen(model());
    struct Case {
        QString text;
        bool enabled;
    };
    // Text counts as blank when nothing but white space is in it, so spaces, a tab or a newline
    // leave the buttons disabled, while " a " has one real character and enables them.
    for (const Case& entry : {Case{QString(), false}, Case{QStringLiteral("   "), false},
                              Case{QStringLiteral(" \t\n "), false}, Case{QStringLiteral(" a "), true}}) {
        // Set directly because the cases hold a tab and a newline, which as key presses would act
        // as keys instead of entering text.
        screen.emailField().setText(entry.text);
        screen.linkField().setText(entry.text);
        EXPECT_EQ(screen.emailLinkButton().isEnabled(), entry.enabled) << entry.text.toStdString();
        EXPECT_EQ(screen.useLinkButton().isEnabled(), entry.enabled) << entry.text.toStdString();
        // The passkey button does not depend on the text: the address is an optional hint for it.
        EXPECT_TRUE(screen.passkeyButton().isEnabled());
    }
}

TEST_F(AccountSignInTest, ASentenceHoldingASignInLinkSignsIn) {
    SignInScreen screen(model());
    type(screen.emailField(), QString::fromStdString(account().email));
    // A link is mailed first, since the token in the sentence has to be one the service issued.
    QTest::mouseClick(&screen.emailLinkButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model().notice.get().has_value(); }));
    const std::string token = lastLinkToken();
    // `lastLinkToken` gives an empty string when no mail was sent or its link holds no token;
    // stopping here keeps that apart from a failure to find the link in the sentence.
    ASSERT_FALSE(token.empty());

    // Words stand on both sides of the link, so the screen has to find where it starts and end the
    // token at the space before "and".
    type(screen.linkField(),
         QString::fromStdString("Here it is: https://vevu.app/auth/link?token=" + token + " and see you soon"));
    QTest::mouseClick(&screen.useLinkButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model().signedIn.get(); }));
    ASSERT_TRUE(model().account.get());
    EXPECT_EQ(model().account.get()->email, account().email);
}

TEST_F(AccountSignInTest, APasteWithoutALinkSaysSoAndKeepsTheText) {
    SignInScreen screen(model());
    // A notice is already showing, so the test can see the error take its place.
    model().setNotice(std::string(AppModel::linkSentText));
    // The host matches and a token is present, but the path is /welcome instead of /auth/link, so
    // this must not count as a sign-in link.
    const QString pasted = QStringLiteral("the link was https://vevu.app/welcome?token=abc");
    type(screen.linkField(), pasted);
    QTest::mouseClick(&screen.useLinkButton(), Qt::LeftButton);
    // Runs the work the click may have queued, so the checks below, the one for no requests
    // included, see the final state.
    drain();
    EXPECT_EQ(model().errorMessage.get(), "Paste the sign-in link from your email.");
    EXPECT_EQ(model().notice.get(), std::nullopt);
    EXPECT_EQ(screen.linkField().text(), pasted);
    EXPECT_EQ(screen.messages().shownTexts(),
              std::vector<QString>{QStringLiteral("Paste the sign-in link from your email.")});
    EXPECT_FALSE(model().signedIn.get());
    EXPECT_TRUE(requestLines().empty());
}

TEST_F(AccountSignInTest, ABlankEmailSendsThePasskeyRequestWithoutAHint) {
    SignInScreen screen(model());
    // The cast to a reference throws when the model holds another kind of passkey sign-in, so the
    // test cannot go on with the wrong one.
    auto& passkeys = dynamic_cast<fixtures::FakePasskeySignIn&>(*model().passkeySignIn);
    struct Case {
        QString typed;
        std::optional<std::string> hint;
    };
    for (const Case& entry : {Case{QStringLiteral(" \n "), std::nullopt},
                              Case{QStringLiteral(" ana@example.test "), std::string("ana@example.test")}}) {
        // One scripted answer per case. A cancelled passkey ends the attempt without signing in,
        // so the same screen serves the next case.
        passkeys.script.assign({PasskeySignInError::Kind::cancelled});
        screen.emailField().setText(entry.typed);
        ASSERT_TRUE(screen.passkeyButton().isEnabled());
        // Marks where this case starts, so the second case does not find the first one's request.
        const std::uint64_t before = lastRequest();
        QTest::mouseClick(&screen.passkeyButton(), Qt::LeftButton);
        // Not busy could also be true before the click's work has begun; the used-up script shows
        // that the passkey was really asked for.
        ASSERT_TRUE(runUntil([&] { return passkeys.script.empty() && !model().isBusy.get(); }));
        std::optional<std::string> sent;
        bool asked = false;
        for (const fixtures::CapturedRequest& request : fake().requests(before)) {
            if (request.path != "/v1/webauthn/authenticate/options") continue;
            asked = true;
            const JSONValue body = JSONValue::parse(request.body);
            // A missing field leaves `sent` without a value, while an empty address would make it
            // "". The blank case therefore fails if a blank hint is sent.
            if (const JSONValue* email = body.find("email")) sent = *email->stringValue();
        }
        // Without this the blank case would pass even if no request was made, as `sent` starts out
        // empty.
        EXPECT_TRUE(asked);
        EXPECT_EQ(sent, entry.hint);
    }
}

TEST_F(AccountSignInTest, TheSignUpPageOpensInTheBrowserEvenWhileBusy) {
    SignInScreen screen(model());
    const url::Url web = model().identity->endpoints().webOrigin;
    EXPECT_EQ(screen.messageLabel().text().toStdString(),
              "Sign in with the same account as " + web.host() + ". The vault syncs after that.");

    model().isBusy.set(true);
    // Stops the test here if the button is disabled, as a click on it would then do nothing.
    ASSERT_TRUE(screen.webButton().isEnabled());
    QTest::mouseClick(&screen.webButton(), Qt::LeftButton);
    // The fake shell records what it was asked to open. The expected address is built from the
    // model's own web origin, so it holds whatever that origin is.
    EXPECT_EQ(device.parts->shell.calls,
              std::vector<std::string>{"open " + web.appendingPathComponent("site").text() + "#account"});
    EXPECT_EQ(SignInScreen::signUpAddress(*url::Url::parse("https://vevu.app")), "https://vevu.app/site#account");
}

}  // namespace account_sign_in_tests
}  // namespace vevu
