/*
 * Builds the thought's header row and keeps it in step with the model. The constructor makes the
 * controls, build() lays them out and connects them, and redraws_ then runs redraw(), which reads
 * facts_ afresh and sets the controls from it. Pin and archive actions only start a model task;
 * their result comes back through a redraw. The More menu and the delete alert read facts_ again
 * as they open, since the thought may have changed or gone. Focus goes another way: toggleFocus()
 * changes a flag, moves the window if needed and calls showFocus() itself.
 */
#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <utility>
#include <vector>

#include "Vevu/screens/common/KeyHint.hpp"
#include "Vevu/screens/thought/header/FocusWindow.hpp"
#include "Vevu/screens/thought/header/HeaderMenuButton.hpp"
#include "Vevu/screens/thought/header/ThoughtBrainMenu.hpp"
#include "Vevu/shell/windows/ToolbarIcon.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "kit/CallSoon.hpp"
#include "kit/PlainText.hpp"
#include "kit/Utf8Text.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// Used for the shortcut and for the key hint in the help text, so the two agree.
const QKeySequence headerFocusKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Return);

const QString backSymbol = QStringLiteral("chevron.left");
const QString focusSymbol = QStringLiteral("arrow.up.left.and.arrow.down.right");
const QString exitFocusSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");
const QString pinSymbol = QStringLiteral("pin");
const QString pinnedSymbol = QStringLiteral("pin.fill");
const QString shareSymbol = QStringLiteral("square.and.arrow.up");
const QString moreSymbol = QStringLiteral("ellipsis");

const QString focusName = QStringLiteral("Focus");
const QString exitFocusName = QStringLiteral("Exit Focus");
const QString pinName = QStringLiteral("Pin");
const QString unpinName = QStringLiteral("Unpin");
const QString shareName = QStringLiteral("Share");
const QString moreName = QStringLiteral("More");

QPushButton* headerSymbolButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setAccessibleName(name);
    return button;
}

void nameHeaderButton(QPushButton& button, const QString& name, const QString& help) {
    button.setAccessibleName(name);
    setPlainToolTip(button, help);
}

}  // namespace

ThoughtHeaderBar::ThoughtHeaderBar(AppModel& model, std::string noteId, ThoughtHeaderHost host, QWidget* parent)
    : ThoughtHeaderBar(model, std::move(noteId), std::move(host), defaultScreenSeams(model), parent) {}

ThoughtHeaderBar::ThoughtHeaderBar(AppModel& model, std::string noteId, ThoughtHeaderHost host, ScreenSeams seams,
                                   QWidget* parent)
    : QWidget(parent),
      model_(model),
      noteId_(std::move(noteId)),
      host_(std::move(host)),
      seams_(std::move(seams)),
      brain_(new ThoughtBrainMenu(model, this)),
      focus_(headerSymbolButton(focusName, this)),
      pin_(headerSymbolButton(pinName, this)),
      share_(new HeaderMenuButton(this)),
      more_(new HeaderMenuButton(this)),
      focusWindow_(new FocusWindow(
          [this] {
              // FocusWindow has already forgotten the window when this runs, so only the flag and
              // the button are left to bring in line; leave() is not needed.
              setLocalFocus(false);
              showFocus();
          },
          this)),
      redraws_(*this, [this] { redraw(); }) {
    // The layout and connections come first; the closing redraw() then gives the controls their
    // first real state, without waiting for a model change.
    build();
    redraws_.follow(model_.notes);
    redraws_.follow(model_.brains);
    redraws_.follow(model_.sharedBrains);
    redraws_.follow(model_.remoteSnapshot);  // the pin list of shared brains
    redraws_.follow(model_.windowFocus);
    redraw();
}

ThoughtHeaderBar::~ThoughtHeaderBar() = default;

void ThoughtHeaderBar::build() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(spacing);
    if (host_.back) {
        back_ = new QPushButton(QStringLiteral("Stream"), this);
        back_->setAutoDefault(false);
        nameHeaderButton(*back_, QStringLiteral("Stream"), QStringLiteral("Back to Stream"));
        connect(back_, &QPushButton::clicked, this, [this] {
            // A copy of the function is handed to callSoon() instead of being called inside the
            // click handler, as going back may take this bar away.
            const auto back = host_.back;
            callSoon(*this, back);
        });
        row->addWidget(back_);
    }
    row->addWidget(brain_);
    row->addStretch(1);
    row->addWidget(focus_);
    row->addWidget(pin_);
    row->addWidget(share_);
    row->addWidget(more_);

    connect(focus_, &QPushButton::clicked, this, [this] { toggleFocus(); });
    connect(pin_, &QPushButton::clicked, this, [this] { togglePin(); });
    // The two menu buttons are made without a name, so they get it here. Focus and Pin get their
    // tool tips from redraw(), because their wording changes with the state.
    nameHeaderButton(*share_, shareName, shareName);
    nameHeaderButton(*more_, moreName, moreName);
    // Focus, Pin and Share are images only; More shows its title too.
    more_->setText(moreName);
    connect(&shareMenu(), &QMenu::aboutToShow, this, [this] { fillShareMenu(); });
    connect(&moreMenu(), &QMenu::aboutToShow, this, [this] { fillMoreMenu(); });

    auto* shortcut = new QShortcut(headerFocusKeys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { toggleFocus(); });
    showIcons();
}

QMenu& ThoughtHeaderBar::shareMenu() const { return share_->popupMenu(); }
QMenu& ThoughtHeaderBar::moreMenu() const { return more_->popupMenu(); }

void ThoughtHeaderBar::setNoteId(std::string noteId) {
    // The same id again leaves an open delete alert alone.
    if (noteId == noteId_) return;
    noteId_ = std::move(noteId);
    // An alert asked about the thought shown before.
    if (deleteAlert_) deleteAlert_->reject();
    redraws_.redrawNow();
}

void ThoughtHeaderBar::redraw() {
    facts_ = thought_header::noteFacts(model_, noteId_);
    const bool found = facts_.has_value();
    const bool locked = found && facts_->locked;
    if (found) {
        brain_->showThought(noteId_, facts_->note.brainId, facts_->brain);
    } else {
        // For a thought that isn't in the model the menu shows "Inbox" with no mark, and the brain
        // id is emptied so that no old one remains.
        brain_->showThought(noteId_, std::string(), std::nullopt);
    }
    brain_->setEnabled(found && !locked);

    const bool pinned = found && facts_->pinned;
    nameHeaderButton(*pin_, pinned ? unpinName : pinName,
                     pinned ? unpinName : QStringLiteral("Pin to the top of Stream"));
    // Hidden, not disabled, so the row closes up. An archived or locked thought has no Pin at all.
    pin_->setVisible(found && !facts_->archived && !locked);

    focus_->setEnabled(found);
    share_->setEnabled(found);
    // In its own window a locked thought's More menu would have nothing in it.
    more_->setEnabled(found && !(host_.ownWindow && locked));
    showFocus();
    showIcons();
}

void ThoughtHeaderBar::showIcons() {
    const bool on = focused();
    focus_->setIcon(toolbarIcon(on ? exitFocusSymbol : focusSymbol, *this));
    // build() calls this before the first redraw(), while facts_ is still empty; the pin then
    // starts with the plain symbol.
    pin_->setIcon(toolbarIcon(facts_ && facts_->pinned ? pinnedSymbol : pinSymbol, *this));
    share_->setIcon(toolbarIcon(shareSymbol, *this));
    more_->setIcon(toolbarIcon(moreSymbol, *this));
    if (back_ != nullptr) back_->setIcon(toolbarIcon(backSymbol, *this));
}

void ThoughtHeaderBar::changeEvent(QEvent* event) {
    // The icons carry their tint: made again for the new appearance.
    if (event->type() == QEvent::PaletteChange) showIcons();
    QWidget::changeEvent(event);
}

// The order of the tests matters: a focused bar gets the exit text wherever it is, and the main
// window is tested before the thought's own window.
QString ThoughtHeaderBar::focusHelp(bool mainWindow, bool ownWindow, bool focused) {
    const QString keys = QStringLiteral(" ") + keyHint(headerFocusKeys);
    if (focused) return QStringLiteral("Exit Focus") + keys;
    if (mainWindow) return QStringLiteral("Focus: fill the window with this thought") + keys;
    if (ownWindow) return QStringLiteral("Focus: full screen, todos hidden") + keys;
    return QStringLiteral("Focus: hide the todos") + keys;
}

bool ThoughtHeaderBar::localFocus() const { return host_.localFocus ? host_.localFocus() : ownFocus_; }

void ThoughtHeaderBar::setLocalFocus(bool on) {
    if (host_.setLocalFocus) {
        host_.setLocalFocus(on);
    } else {
        ownFocus_ = on;
    }
}

// The main window's flag lives in the model, where other code can change it; redraws_ follows
// windowFocus so that the button keeps up.
bool ThoughtHeaderBar::focused() const { return host_.mainWindow ? model_.windowFocus.get() : localFocus(); }

void ThoughtHeaderBar::showFocus() {
    const bool on = focused();
    nameHeaderButton(*focus_, on ? exitFocusName : focusName, focusHelp(host_.mainWindow, host_.ownWindow, on));
    focus_->setIcon(toolbarIcon(on ? exitFocusSymbol : focusSymbol, *this));
}

QWidget* ThoughtHeaderBar::focusWindow() const { return focusWindow_->window(); }

void ThoughtHeaderBar::toggleFocus() {
    if (host_.mainWindow) {
        model_.setWindowFocus(!model_.windowFocus.get());
    } else {
        setLocalFocus(!localFocus());
    }
    if (host_.ownWindow) {
        // The flag is read again rather than assumed flipped, since the host may keep it; the
        // window then follows what the flag says now.
        if (localFocus()) {
            focusWindow_->enter(*window());
        } else {
            focusWindow_->leave();
        }
    }
    showFocus();
}

void ThoughtHeaderBar::togglePin() {
    // Nothing to pin once the thought is gone. The button is not changed here: it follows the
    // model's lists.
    if (!facts_) return;
    (void)async::spawn(model_.runtime(), model_.togglePin(noteId_));
}

std::string ThoughtHeaderBar::shareText() const {
    if (!facts_) return {};
    // The title draft as its save would store it.
    const std::string title = host_.titleText ? text::trimSpacesAndLineEnds(host_.titleText()) : facts_->note.title;
    const std::string plain = host_.plainText ? host_.plainText() : facts_->note.plainText;
    // The title is put in front only when the text doesn't already start with it. Title "Shop" and
    // text "Milk" give "Shop", an empty line and "Milk"; title "Milk" and text "Milk and eggs"
    // give just "Milk and eggs". An empty title gives the text alone.
    return thought_header::shareText(title, plain);
}

void ThoughtHeaderBar::fillShareMenu() {
    QMenu& menu = shareMenu();
    // Cleared at each opening, or the rows would pile up.
    menu.clear();
    connect(menu.addAction(QStringLiteral("Copy")), &QAction::triggered, this, [this] { copyShareText(); });
    connect(menu.addAction(QStringLiteral("Email")), &QAction::triggered, this, [this] { emailShareText(); });
}

void ThoughtHeaderBar::copyShareText() {
    if (seams_.copyText) seams_.copyText(toQString(shareText()));
}

void ThoughtHeaderBar::emailShareText() {
    // Line breaks become CR LF before the text is percent-encoded into the address. Without a
    // shell nothing happens.
    if (model_.shell != nullptr) (void)model_.shell->openAddress(thought_header::mailDraftAddress(shareText()));
}

void ThoughtHeaderBar::fillMoreMenu() {
    QMenu& menu = moreMenu();
    menu.clear();
    // What the menu offers is worked out as it opens, from the model as it
    // is then.
    facts_ = thought_header::noteFacts(model_, noteId_);
    if (!facts_) return;
    if (!host_.ownWindow) {
        connect(menu.addAction(QStringLiteral("Open in New Window")), &QAction::triggered, this,
                [this] { openInNewWindow(); });
    }
    if (facts_->locked) return;
    // Captured by value, so the row does what its label says even if the model changes while the
    // menu is open.
    const bool archived = facts_->archived;
    connect(menu.addAction(archived ? QStringLiteral("Unarchive") : QStringLiteral("Archive")), &QAction::triggered,
            this, [this, archived] { setArchived(!archived); });
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Delete…")), &QAction::triggered, this, [this] { (void)confirmDelete(); });
}

void ThoughtHeaderBar::setArchived(bool archived) {
    (void)async::spawn(model_.runtime(), model_.setNoteArchived(noteId_, archived));
}

void ThoughtHeaderBar::openInNewWindow() {
    // The id is copied so that the deferred call opens the thought that was chosen, even if
    // setNoteId() runs in between.
    const std::string id = noteId_;
    if (host_.openInNewWindow) {
        const auto open = host_.openInNewWindow;
        callSoon(*this, [open, id] { open(id); });
        return;
    }
    callSoon(*this, [id] {
        if (VevuWindows::shared) VevuWindows::shared->openThought(id);
    });
}

QMessageBox* ThoughtHeaderBar::deleteAlert() const { return deleteAlert_.data(); }

QMessageBox* ThoughtHeaderBar::confirmDelete() {
    // At most one alert at a time: a second "Delete…" gets the open one back.
    if (deleteAlert_) return deleteAlert_;
    // Read afresh, because the thought may have been locked or removed since the last redraw.
    facts_ = thought_header::noteFacts(model_, noteId_);
    if (!facts_ || facts_->locked) return nullptr;
    const QString title = QString::fromUtf8(deleteTitle);
    auto* alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(QString::fromUtf8(deleteMessage));
    // The alert frees itself on closing, and deleteAlert_, a QPointer, then turns null; that is
    // what lets the next confirmDelete() make a new one.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    const auto choose = [this, alert](const QString& text, std::optional<bool> keepLinkedTodos) {
        QPushButton* button =
            alert->addButton(text, keepLinkedTodos ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);
        if (keepLinkedTodos) {
            // deleteThought() uses noteId_ as it is at the click, not as it was when the alert
            // opened. setNoteId() must therefore reject an open alert, or the answer would delete
            // the wrong thought.
            connect(button, &QPushButton::clicked, this, [this, keep = *keepLinkedTodos] { deleteThought(keep); });
        }
        return button;
    };
    if (!model_.linkedTodos(noteId_).empty()) {
        choose(QStringLiteral("Delete thought, keep the todo"), true);
        choose(QStringLiteral("Delete thought and todo"), false);
    } else {
        choose(QStringLiteral("Delete"), false);
    }
    // Cancel is the default button, so pressing Return at once deletes nothing.
    alert->setDefaultButton(choose(QStringLiteral("Cancel"), std::nullopt));
    deleteAlert_ = alert;
    // open() returns at once, without a nested event loop; the answer arrives later through the
    // buttons' clicks.
    alert->open();
    return alert;
}

void ThoughtHeaderBar::deleteThought(bool keepLinkedTodos) {
    // A copy, because the calls below can lead the editor to show another thought and change
    // noteId_.
    const std::string id = noteId_;
    // First, so that the editor's pending save finds nothing to write for a
    // thought that is going.
    if (host_.forgetLoaded) host_.forgetLoaded();
    // Cleared only when the main window shows this very thought; another one open there stays.
    if (model_.windowNoteId.get() == id) model_.setWindowNoteId(std::nullopt);
    (void)async::spawn(model_.runtime(), model_.deleteNote(id, keepLinkedTodos));
    // Closing comes last and uses only the local id. The host's own function goes before the app's
    // window manager, and the delete task is already started by then.
    if (!host_.ownWindow) return;
    if (host_.closeOwnWindow) {
        host_.closeOwnWindow(id);
    } else if (VevuWindows::shared) {
        VevuWindows::shared->closeThought(id);
    }
}

}  // namespace vevu
