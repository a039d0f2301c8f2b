/*
 * Lays out the sign-in column and turns each button into one call. The passkey, e-mail and
 * pasted-link buttons start tasks on the model's runtime, while the web button asks the model's
 * shell to open an address. applyBusy sets the two busy titles and then runs applyEnabling, which
 * also runs on every edit of either field. That makes applyEnabling the one place that decides
 * which buttons can be pressed; the web button is left out of it and stays enabled.
 */
#include "Vevu/shell/account/SignInScreen.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/PanelField.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "identity/AuthLink.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/TextLabel.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

constexpr int dividerPadding = 4;
constexpr int rowSpacing = 8;

// Takes the model as an argument because it runs while the base class is being built, before
// model_ is set. The model's identity must already exist by then, as it is used without a check.
QString messageFor(const AppModel& model) {
    const std::string host = model.identity->endpoints().webOrigin.host();
    return QStringLiteral("Sign in with the same account as %1. The vault syncs after that.")
        .arg(QString::fromStdString(host));
}

// A field holding only spaces or line ends counts as empty, so it does not enable its button.
bool isBlank(const QString& text) { return text::trimSpacesAndLineEnds(text.toStdString()).empty(); }

// A hairline in the separator colour with room above and below it.
class Divider final : public QWidget {
public:
    Divider() {
        // 4 above, 1 for the line and 4 below make 9; paintEvent puts the line at y = 4.
        setFixedHeight(2 * dividerPadding + 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        hideFromAccessibility(*this);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, dividerPadding, width(), 1), roleColor(ColorRole::separator, *this));
    }
};

}  // namespace

std::string SignInScreen::signUpAddress(const url::Url& webOrigin) {
    // The fragment is joined to the finished text, after the path component has been added.
    return webOrigin.appendingPathComponent("site").text() + "#account";
}

SignInScreen::SignInScreen(AppModel& model, QWidget* parent)
    : PanelScreen(QString::fromUtf8(title), messageFor(model), parent),
      model_(model),
      email_(new QLineEdit),
      messages_(new Messages(model)),
      passkey_(new WideLabel(QString::fromUtf8(passkeyTitle), QString::fromLatin1(passkeySymbol),
                             PanelButton::Look::prominent)),
      emailLink_(new WideLabel(QString::fromUtf8(emailLinkTitle), std::nullopt, PanelButton::Look::bordered)),
      pasted_(new QLineEdit),
      useLink_(new PanelButton(QString::fromUtf8(useLinkTitle), PanelButton::Look::bordered)),
      web_(new PanelButton(QString::fromUtf8(webTitle), PanelButton::Look::borderless)) {
    email_->setPlaceholderText(QStringLiteral("Email"));
    email_->setAccessibleName(QStringLiteral("Email"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    panelField(*email_);
    pasted_->setPlaceholderText(QStringLiteral("Sign-in link"));
    pasted_->setAccessibleName(QStringLiteral("Sign-in link"));
    pasted_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    panelField(*pasted_);
    web_->setTextStyle(TextStyle::footnote, QFont::Medium);
    web_->setColorRole(ColorRole::accentText);

    auto* linkRow = new QWidget;
    auto* row = new QHBoxLayout(linkRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);
    // The field takes the stretch, so it fills the row and the button keeps its own width.
    row->addWidget(pasted_, 1, Qt::AlignVCenter);
    row->addWidget(useLink_, 0, Qt::AlignVCenter);

    addContent(email_);
    addContent(messages_);
    addContent(passkey_);
    addContent(emailLink_);
    addContent(new Divider);
    addContent(new TextLabel(QString::fromUtf8(pasteHint), TextStyle::footnote, ColorRole::secondary));
    addContent(linkRow);
    // With an alignment the button keeps its own width at the leading edge instead of filling the
    // column.
    addContent(web_, Qt::AlignLeading);

    connect(passkey_, &QPushButton::clicked, this, [this] { signInWithPasskey(); });
    connect(emailLink_, &QPushButton::clicked, this, [this] { sendSignInLink(); });
    connect(useLink_, &QPushButton::clicked, this, [this] { useLink(); });
    connect(web_, &QPushButton::clicked, this, [this] { openSignUpPage(); });
    connect(email_, &QLineEdit::textChanged, this, [this] { applyEnabling(); });
    connect(pasted_, &QLineEdit::textChanged, this, [this] { applyEnabling(); });

    // Brings titles and enabling in line with the model from the start: both fields are empty, so
    // the e-mail and link buttons begin disabled even when the model is idle.
    applyBusy(model_.isBusy.get());
    observations_.push_back(observeOnMain<bool>(*this, model_.isBusy, [this](bool busy) { applyBusy(busy); }));
}

SignInScreen::~SignInScreen() = default;

void SignInScreen::applyBusy(bool busy) {
    passkey_->setTitle(QString::fromUtf8(busy ? passkeyBusyTitle : passkeyTitle));
    emailLink_->setTitle(QString::fromUtf8(busy ? emailLinkBusyTitle : emailLinkTitle));
    applyEnabling();
}

void SignInScreen::applyEnabling() {
    // Read from the model because the text signals call this too, and they carry no busy value.
    const bool busy = model_.isBusy.get();
    // The passkey needs no e-mail address, so only the busy flag holds it back.
    passkey_->setEnabled(!busy);
    emailLink_->setEnabled(!busy && !isBlank(email_->text()));
    useLink_->setEnabled(!busy && !isBlank(pasted_->text()));
}

void SignInScreen::signInWithPasskey() {
    // As typed: the model trims it, and sends no hint when it is blank.
    async::spawn(model_.runtime(), model_.signInWithPasskey(email_->text().toStdString()));
}

void SignInScreen::sendSignInLink() {
    async::spawn(model_.runtime(), model_.sendSignInLink(email_->text().toStdString()));
}

void SignInScreen::useLink() {
    // The token is a secret: it goes to the sign-in and nowhere else.
    std::optional<std::string> token = AuthLink::tokenFromPasted(pasted_->text().toStdString());
    // Text that is not blank enables the button but may still hold no token. Then no task is
    // started: the error is set, an earlier notice is cleared so that the two do not stand
    // together, and the pasted text stays for correction.
    if (!token) {
        model_.setErrorMessage(std::string(noLinkText));
        model_.setNotice(std::nullopt);
        return;
    }
    async::spawn(model_.runtime(), model_.signIn(std::move(*token)));
}

void SignInScreen::openSignUpPage() {
    // Without a shell the click does nothing.
    if (model_.shell == nullptr) return;
    (void)model_.shell->openAddress(signUpAddress(model_.identity->endpoints().webOrigin));
}

}  // namespace vevu
