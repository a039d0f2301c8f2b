/*
 * Builds the unlock column, in which one row holds two secret fields, passphrase and recovery
 * code, and shows one at a time. recovery_ says which field is active, and activeField, canSubmit
 * and submit all go by it. The go button's click and the Return key caught in eventFilter both end
 * in submit, which starts the matching unlock task on the model's runtime. Text edits, mode
 * changes and the model's busy flag all lead to applyEnabling, so the go button follows the three
 * of them. The count of waiting captures has a line of its own, kept current by a second
 * observation.
 */
#include "Vevu/shell/account/UnlockScreen.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/DeleteAccountButton.hpp"
#include "Vevu/shell/account/MessageRow.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "Vevu/shell/account/PanelField.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/LockArt.hpp"
#include "kit/PlainText.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuMetrics.hpp"
#include "sync/MacSyncSchedule.hpp"

namespace vevu {

namespace {

constexpr int unlockRowSpacing = 6;
constexpr int unlockHintTopPadding = 8;
constexpr int unlockDeleteTopPadding = 4;

// The arrow that submits the field: the accent text colour while there is
// something to submit, the secondary colour otherwise.
class UnlockGoButton final : public QAbstractButton {
public:
    // ready is asked at each paint, so whoever makes the button must call update() when the answer
    // may have changed.
    explicit UnlockGoButton(std::function<bool()> ready) : ready_(std::move(ready)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    [[nodiscard]] QSize sizeHint() const override {
        const int side = static_cast<int>(std::ceil(iconSide(textStyleFont(TextStyle::title3, font()))));
        return {side, side};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) painter.setOpacity(0.7);
        const qreal side = std::min(width(), height());
        // The largest centred square: a button 30 by 20 draws its arrow 20 wide, starting at x =
        // 5.
        const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
        drawIcon(painter, square, QStringLiteral("arrow.right.circle.fill"),
                 roleColor(ready_() ? ColorRole::accentText : ColorRole::secondary, *this));
        if (hasFocus()) {
            painter.setOpacity(1);
            strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                         palette().color(QPalette::Highlight));
        }
    }

private:
    std::function<bool()> ready_;
};

// The field row: the field of the current mode across the whole row (its
// look is the row's), with the go button inside its right padding.
class UnlockSecretRow final : public QWidget {
public:
    UnlockSecretRow(SecretField& passphrase, SecretField& recovery, QAbstractButton& go)
        : passphrase_(passphrase), recovery_(recovery), go_(go) {
        // Both fields become children of the row and so live and go with it. These margins replace
        // the even ones set by panelField, so they must be set after the field is built. With a
        // button 20 wide the right margin is 12 + 20 + 6 = 38, and long text ends before the
        // arrow.
        for (SecretField* field : {&passphrase_, &recovery_}) {
            field->setParent(this);
            // Room for the button after the text.
            field->setTextMargins(panelFieldHorizontalPadding, panelFieldVerticalPadding,
                                  panelFieldHorizontalPadding + go_.sizeHint().width() + unlockRowSpacing,
                                  panelFieldVerticalPadding);
        }
        go_.setParent(this);
        setMaximumWidth(UnlockScreen::fieldMaximumWidth);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    [[nodiscard]] QSize sizeHint() const override {
        const QSize field = passphrase_.sizeHint();
        return {UnlockScreen::fieldMaximumWidth, std::max(field.height(), go_.sizeHint().height())};
    }

protected:
    void resizeEvent(QResizeEvent* /*event*/) override {
        // Both fields get the same rectangle, the hidden one too, so switching modes moves
        // nothing.
        for (SecretField* field : {&passphrase_, &recovery_}) field->setGeometry(rect());
        const QSize button = go_.sizeHint();
        // In a row 300 wide a button of 20 starts at 300 - 12 - 20 = 268, level with the field's
        // usual right padding.
        go_.setGeometry(width() - panelFieldHorizontalPadding - button.width(), (height() - button.height()) / 2,
                        button.width(), button.height());
        // The button lies over the fields, so it must be above them to be seen and clicked.
        go_.raise();
    }

private:
    SecretField& passphrase_;
    SecretField& recovery_;
    QAbstractButton& go_;
};

}  // namespace

QString UnlockScreen::passphraseHintText(const std::string& webHost) {
    return QStringLiteral("Same vault passphrase as %1.").arg(QString::fromStdString(webHost));
}

UnlockScreen::UnlockScreen(AppModel& model, QWidget* parent)
    : QScrollArea(parent),
      model_(model),
      column_(new QWidget),
      layout_(new QVBoxLayout(column_)),
      art_(new LockArt(artSize)),
      waiting_(new MessageRow(QStringLiteral("tray.full"), TextStyle::footnote, ColorRole::accentText)),
      passphrase_(new SecretField(QString::fromUtf8(passphrasePlaceholder))),
      recoveryCode_(new SecretField(QString::fromUtf8(recoveryPlaceholder))),
      go_(new UnlockGoButton([this] { return canSubmit(); })),
      messages_(new Messages(model)),
      mode_(new PanelButton(QString::fromUtf8(toRecoveryTitle), PanelButton::Look::borderless)),
      hint_(new MessageRow(QStringLiteral("key.fill"), TextStyle::caption, ColorRole::secondary)),
      delete_(new DeleteAccountButton(model)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    column_->setAutoFillBackground(false);
    vevuTint(*this);

    // The recovery code is typed in the clear, and is as secret as the
    // passphrase: kept out of suggestions and wiped with the field.
    recoveryCode_->setEchoMode(QLineEdit::Normal);
    recoveryCode_->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    auto* row = new UnlockSecretRow(*passphrase_, *recoveryCode_, *go_);

    auto* heading = new TextLabel(QString::fromUtf8(title), TextStyle::title3, ColorRole::primary);
    heading->setWeight(QFont::Bold);
    heading->setAlignment(Qt::AlignHCenter);
    waiting_->label().setAlignment(Qt::AlignHCenter);
    hint_->setText(passphraseHintText(model_.identity->endpoints().webOrigin.host()));
    mode_->setTextStyle(TextStyle::footnote, QFont::Medium);
    mode_->setColorRole(ColorRole::accentText);
    messages_->setMaximumWidth(fieldMaximumWidth);

    layout_->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout_->setSpacing(spacing);
    layout_->addWidget(art_, 0, Qt::AlignHCenter);
    layout_->addWidget(heading);
    layout_->addWidget(waiting_, 0, Qt::AlignHCenter);
    layout_->addWidget(row, 0, Qt::AlignHCenter);
    layout_->addWidget(messages_, 0, Qt::AlignHCenter);
    layout_->addWidget(mode_, 0, Qt::AlignHCenter);
    layout_->addSpacing(unlockHintTopPadding);
    layout_->addWidget(hint_, 0, Qt::AlignHCenter);
    layout_->addSpacing(unlockDeleteTopPadding);
    layout_->addWidget(delete_);
    layout_->addStretch(1);
    setWidget(column_);

    for (SecretField* field : {passphrase_, recoveryCode_}) {
        // Lets the screen see the fields' key presses before they do, which is how Return submits.
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { applyEnabling(); });
    }
    connect(go_, &QAbstractButton::clicked, this, [this] { submit(); });
    connect(mode_, &QPushButton::clicked, this, [this] { toggleMode(); });

    // Sets the first field, titles and button state. It uses the fields, go_ and mode_, so it
    // comes after they are all built and placed.
    applyMode();
    showWaiting(model_.waitingCaptures.get());
    // The value passed is ignored because applyEnabling reads the busy flag itself.
    observations_.push_back(observeOnMain<bool>(*this, model_.isBusy, [this](bool) { applyEnabling(); }));
    observations_.push_back(
        observeOnMain<std::int64_t>(*this, model_.waitingCaptures, [this](std::int64_t count) { showWaiting(count); }));
}

UnlockScreen::~UnlockScreen() {
    // The fields wipe their texts as they go: nothing here may follow that.
    observations_.clear();
    // The fields are destroyed by the base classes, after this class's own members are gone.
    // Clearing a field that holds text emits textChanged, which would run applyEnabling on a
    // screen half torn down, so the connections are cut first.
    passphrase_->disconnect(this);
    recoveryCode_->disconnect(this);
}

SecretField& UnlockScreen::activeField() const { return recovery_ ? *recoveryCode_ : *passphrase_; }

// Only an empty field is refused. Spaces count as text, since the secret is passed on untrimmed.
bool UnlockScreen::canSubmit() const { return !activeField().text().isEmpty(); }

void UnlockScreen::toggleMode() {
    // Neither field is cleared, so switching back shows what was typed there before.
    recovery_ = !recovery_;
    applyMode();
}

void UnlockScreen::applyMode() {
    // Read before the visibility changes, because a field loses the focus when it is hidden. The
    // focus then moves to the other field only if one of them had it, so the call in the
    // constructor takes it from nobody.
    const bool hadFocus = passphrase_->hasFocus() || recoveryCode_->hasFocus();
    passphrase_->setVisible(!recovery_);
    recoveryCode_->setVisible(recovery_);
    if (hadFocus) activeField().setFocus(Qt::OtherFocusReason);
    // The title names the mode a click leads to, while the go button's name below is for the
    // current one.
    mode_->setTitle(QString::fromUtf8(recovery_ ? toPassphraseTitle : toRecoveryTitle));
    const QString name = QString::fromUtf8(recovery_ ? recoveryUnlockName : unlockName);
    go_->setAccessibleName(name);
    setPlainToolTip(*go_, name);
    // The field now active may be empty where the other was not, or the reverse.
    applyEnabling();
}

void UnlockScreen::applyEnabling() {
    go_->setEnabled(canSubmit() && !model_.isBusy.get());
    // setEnabled repaints only when the state changes. Emptying the field while the model is busy
    // leaves the button disabled as before, yet its arrow must turn to the secondary colour.
    go_->update();
}

void UnlockScreen::showWaiting(std::int64_t count) {
    const std::optional<std::string> notice = MacSyncSchedule::waitingNotice(count);
    waiting_->setText(notice ? QString::fromStdString(*notice) : QString());
    // Without a notice the line is hidden, so it takes no space in the column.
    waiting_->setVisible(notice.has_value());
}

void UnlockScreen::submit() {
    // Return comes here without passing through the button, so its disabled state does not hold it
    // back. The same two conditions are checked again, which keeps a second Return from starting
    // another unlock while the model is busy.
    if (!canSubmit() || model_.isBusy.get()) return;
    if (recovery_) {
        async::spawn(model_.runtime(), model_.unlockWithRecoveryCode(recoveryCode_->secret()));
    } else {
        async::spawn(model_.runtime(), model_.unlockWithPassphrase(passphrase_->secret()));
    }
}

bool UnlockScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == passphrase_ || watched == recoveryCode_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the keypad's. The event is consumed even when
        // submit refuses, so the line edit does not handle the key; other keys go on as usual.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            submit();
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace vevu
