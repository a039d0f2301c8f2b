// What the panel shows while no sign-in session is held: four ways into an
// account. A passkey, an e-mailed sign-in link, a link opened on another
// device and pasted here, or the web page where an account is made. The
// screen owns only its two fields; every action is the model's, started in
// a task of its own whose result the screen drops, and the model's busy
// flag, error and notice reach the user through the busy titles and the
// messages line. The account gate replaces the screen once signed in.
//
// Each busy title follows the model's isBusy alone, whatever made it busy:
// "Waiting…" on the passkey button and "Sending…" on the e-mail one. Return
// in a field starts nothing; only the buttons act.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "Vevu/shell/account/PanelScreen.hpp"
#include "kit/ObserveOnMain.hpp"
#include "platform/url/Url.hpp"

class QLineEdit;

namespace vevu {

class AppModel;
class Messages;
class PanelButton;
class WideLabel;

class SignInScreen : public PanelScreen {
    Q_OBJECT

public:
    explicit SignInScreen(AppModel& model, QWidget* parent = nullptr);
    ~SignInScreen() override;

    [[nodiscard]] QLineEdit& emailField() const { return *email_; }
    [[nodiscard]] QLineEdit& linkField() const { return *pasted_; }
    [[nodiscard]] WideLabel& passkeyButton() const { return *passkey_; }
    [[nodiscard]] WideLabel& emailLinkButton() const { return *emailLink_; }
    [[nodiscard]] PanelButton& useLinkButton() const { return *useLink_; }
    [[nodiscard]] PanelButton& webButton() const { return *web_; }
    [[nodiscard]] Messages& messages() const { return *messages_; }

    // The web app's page where an account is made: the web origin with the
    // path component "site" and the fragment "account".
    [[nodiscard]] static std::string signUpAddress(const url::Url& webOrigin);

    static constexpr const char* title = "Get it out of your head.";
    static constexpr const char* passkeyTitle = "Sign in with passkey";
    static constexpr const char* passkeyBusyTitle = "Waiting\u2026";
    static constexpr const char* passkeySymbol = "person.badge.key.fill";
    static constexpr const char* emailLinkTitle = "Email me a sign-in link";
    static constexpr const char* emailLinkBusyTitle = "Sending\u2026";
    static constexpr const char* pasteHint = "Opened the email on another device? Paste the link here.";
    static constexpr const char* useLinkTitle = "Use link";
    static constexpr const char* webTitle = "Create an account on the web";
    static constexpr const char* noLinkText = "Paste the sign-in link from your email.";

private:
    void applyBusy(bool busy);
    void applyEnabling();
    void signInWithPasskey();
    void sendSignInLink();
    void useLink();
    void openSignUpPage();

    AppModel& model_;
    QLineEdit* email_;
    Messages* messages_;
    WideLabel* passkey_;
    WideLabel* emailLink_;
    QLineEdit* pasted_;
    PanelButton* useLink_;
    PanelButton* web_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
