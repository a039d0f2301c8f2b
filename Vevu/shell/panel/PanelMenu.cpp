/*
 * Builds the "More" button and its menu, whose items act on the model or on the shared window
 * manager when there is one. The menu is rebuilt at each opening, so its items match the lock and
 * session state of that moment. Signing out runs as a coroutine: it pushes pending records, counts
 * what is still unsynced, then either signs out or comes back to the menu to ask. The confirmation
 * box answers through signals, and one box at most is current at a time.
 */
#include "Vevu/shell/panel/PanelMenu.hpp"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/Utf8Text.hpp"
#include "kit/VevuMetrics.hpp"
#include "sync/SignOutCheck.hpp"

namespace vevu {

namespace {

constexpr double menuPressedOpacity = 0.6;
constexpr int recentLimitChoices[] = {5, 10};

// The flow runs on after the menu that started it may have gone: it holds
// the menu weakly and the model, which outlives every widget, by reference.
async::Task<> panelSignOutFlow(AppModel& model, QPointer<PanelMenu> menu,
                               std::function<void(PanelMenu&, std::int64_t)> ask) {
    // With nothing waiting to be pushed, the flow goes straight to the count.
    if (model.needsPush.get()) {
        std::function<async::Task<RecordSyncOutcome>()> push = [&model] { return model.syncRecords(true); };
        try {
            (void)co_await model.serialVaultWrite<RecordSyncOutcome>(std::move(push));
        } catch (const async::TaskCancelled&) {
            // Caught ahead of the general handler, so that cancellation ends the flow here instead
            // of passing for a failed push and going on to sign out.
            throw;
        } catch (const std::exception&) {
            // A failed push leaves the count below to decide.
        }
    }
    // Counted after the push, so it covers only what the push did not clear: if three items wait
    // and all are sent, the count is 0 and sign-out goes ahead; if the push fails and they remain,
    // the question names 3.
    const std::int64_t unsynced = model.unsyncedItemCount();
    if (unsynced <= 0) {
        co_await model.signOut();
        co_return;
    }
    // The menu may have been destroyed while the push was awaited. With no one left to ask, the
    // flow ends and the session stays as it is.
    if (menu) ask(*menu, unsynced);
}

}  // namespace

PanelMenu::PanelMenu(AppModel& model, QWidget* parent) : QPushButton(parent), model_(model), menu_(new QMenu(this)) {
    setAccessibleName(QString::fromUtf8(name));
    setPlainToolTip(*this, QString::fromUtf8(name));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFlat(true);
    setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { refreshMenu(); });
    // Fills the menu once up front, so that moreMenu has items before the first opening.
    refreshMenu();
}

PanelMenu::~PanelMenu() = default;

void PanelMenu::refreshMenu() {
    // Without this each opening would add a second set of items below the first.
    menu_->clear();
    const bool unlocked = model_.dek.get().has_value();
    const bool signedIn = model_.signedIn.get();
    const auto item = [this](const QString& title, std::function<void()> action) {
        QAction* added = menu_->addAction(title);
        // Passing this as the context ends the connection with the button, so a handler cannot run
        // on a destroyed one.
        connect(added, &QAction::triggered, this, std::move(action));
        return added;
    };
    item(QString::fromUtf8(openWindowTitle), [this] { openWindow(); });
    item(QString::fromUtf8(openWebTitle), [this] { openWeb(); });
    if (unlocked) item(QString::fromUtf8(openAwaitsTitle), [this] { openAwaits(); });
    if (signedIn) item(QString::fromUtf8(copyPairLinkTitle), [this] { model_.copyPairLink(); });
    if (unlocked) {
        menu_->addSection(QString::fromUtf8(recentTitle));
        auto* group = new QActionGroup(menu_);
        group->setExclusive(true);
        for (const int limit : recentLimitChoices) {
            QAction* choice =
                item(QStringLiteral("Show %1").arg(limit), [this, limit] { model_.saveRecentLimit(limit); });
            choice->setCheckable(true);
            // A stored limit of 10 checks "Show 10" and leaves "Show 5" clear; a limit outside the
            // choices checks neither.
            choice->setChecked(model_.recentLimit.get() == limit);
            group->addAction(choice);
        }
        menu_->addSeparator();
        item(QString::fromUtf8(lockTitle), [this] { model_.lockVault(); });
    }
    if (signedIn) item(QString::fromUtf8(signOutTitle), [this] { signOut(); });
    menu_->addSeparator();
    item(QString::fromUtf8(quitTitle), [this] { quitCompletely(); });
}

void PanelMenu::openWindow() {
    // With no window manager the item does nothing.
    if (VevuWindows* windows = VevuWindows::shared) windows->showMain();
}

void PanelMenu::openWeb() {
    if (model_.shell == nullptr) return;
    (void)model_.shell->openAddress(model_.identity->endpoints().webOrigin.text());
}

void PanelMenu::openAwaits() {
    VevuWindows* windows = VevuWindows::shared;
    // Without a window manager the awaits open on the website instead.
    if (windows == nullptr) {
        model_.openWebsite("awaits");
        return;
    }
    // The section is set before the window is shown, so that it comes up with the awaits already
    // chosen.
    model_.setWindowSection(WindowSection::of(WindowSection::Kind::awaits));
    windows->showMain();
}

void PanelMenu::quitCompletely() {
    // Through the window manager's quit, which asks the app's delegate.
    if (VevuWindows* windows = VevuWindows::shared) {
        windows->quitCompletely();
        return;
    }
    // Set before quitting, so that whatever consults the policy on the way out finds the complete
    // quit already chosen.
    QuitPolicy::setQuitsCompletely(true);
    QCoreApplication::quit();
}

void PanelMenu::signOut() {
    // askToSignOut is private and the flow is a free function; a lambda written inside a member
    // may call it on the flow's behalf.
    std::function<void(PanelMenu&, std::int64_t)> ask = [](PanelMenu& menu, std::int64_t unsynced) {
        menu.askToSignOut(unsynced);
    };
    async::spawn(model_.runtime(), panelSignOutFlow(model_, QPointer<PanelMenu>(this), std::move(ask)));
}

// Ends the current question, if any, and forgets its count; calling it with no box up is harmless.
void PanelMenu::closeConfirmation() {
    signOutUnsynced_.reset();
    if (confirm_.isNull()) return;
    QMessageBox* box = confirm_;
    // Cleared before the box is hidden, so that a finished signal from that box no longer matches
    // confirm_ and cannot lead back in here.
    confirm_ = nullptr;
    box->hide();
    // This can run inside the box's own finished signal, where deleting it at once would destroy
    // the sender in the middle of its call.
    box->deleteLater();
}

void PanelMenu::askToSignOut(std::int64_t unsynced) {
    // A second request replaces the box still up. The new count has to be stored after this call,
    // which resets it.
    closeConfirmation();
    signOutUnsynced_ = unsynced;
    auto* box = new QMessageBox(this);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(toQString(SignOutCheck::confirmTitle));
    box->setText(toQString(SignOutCheck::confirmTitle));
    box->setInformativeText(QString::fromStdString(SignOutCheck::discardMessage(unsynced)));
    box->setTextFormat(Qt::PlainText);
    QPushButton* confirm =
        box->addButton(mnemonicSafe(toQString(SignOutCheck::confirmButton)), QMessageBox::DestructiveRole);
    vevuDestructive(*confirm);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Enter and Escape both land on Cancel, so losing unsynced items takes a deliberate choice.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    confirm_ = box;
    // Any way out of the alert ends the question; only "Sign out" acts.
    connect(box, &QMessageBox::finished, this, [this, box] {
        // A late signal from a replaced box must not close the newer one or clear its count.
        if (confirm_ == box) closeConfirmation();
    });
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* chosen) {
        if (chosen == confirm) async::spawn(model_.runtime(), model_.signOut());
    });
    // Returns at once without waiting for an answer, which is why the handlers are connected
    // first.
    box->open();
}

// The icon's side is rounded up and given 2 on each edge: a side of 19.2 becomes 20, and the
// button 24 by 24. paintEvent centres the unrounded side in it, here at (24 - 19.2) / 2 = 2.4.
QSize PanelMenu::sizeHint() const {
    const int side = static_cast<int>(std::ceil(iconSide(textStyleFont(TextStyle::title3, font()))));
    return {side + 4, side + 4};
}

void PanelMenu::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || menu_->isVisible()) painter.setOpacity(menuPressedOpacity);
    const qreal side = iconSide(textStyleFont(TextStyle::title3, font()));
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    drawIcon(painter, square, QStringLiteral("ellipsis.circle"), roleColor(ColorRole::secondary, *this));
    if (hasFocus()) {
        // Focus is drawn at full strength even while the open menu dims the icon.
        painter.setOpacity(1);
        strokeBorder(painter, rect(), VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
    }
}

}  // namespace vevu
