/*
 * Builds the five top-level menus once, in the constructor, and wires their items to the window
 * manager, to the active window or to the focused widget. Items made through addManagerItem() are
 * also kept in a list, and validate() asks the manager about each of them to set its enabled
 * state. Changes of three model fields and the opening of the first menu trigger that refresh. The
 * menu bar and the windows given to addKeysTo() share the same QAction objects, so a state set
 * once holds wherever the action appears.
 */
#include "Vevu/shell/windows/MainMenu.hpp"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/update/AppUpdater.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
// The view names its controller without defining it.
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"

namespace vevu {

namespace {

// An edit item acts on the focused widget when it has the slot (text
// fields and editors do); elsewhere it does nothing.
void sendToFocusedWidget(const char* slot) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return;
    // Qt looks a method up by its full signature, so "copy" becomes "copy()"; invokeMethod below
    // takes the bare name.
    const QByteArray signature = QByteArray(slot) + "()";
    // A focused button, for example, has no copy() slot; the item then does nothing.
    if (focused->metaObject()->indexOfMethod(signature.constData()) < 0) return;
    QMetaObject::invokeMethod(focused, slot);
}

// A window of fixed size offers neither minimising nor zooming.
bool changesSize(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

}  // namespace

// The builders run in menu order, because addMenu() appends to menus_. validate() is not called
// here: the manager answers it through its own menu_, which is still empty while this constructor
// runs.
MainMenu::MainMenu(VevuWindows& windows) : windows_(windows) {
    buildApplicationMenu();
    buildFileMenu();
    buildEditMenu();
    buildFormatMenu();
    buildWindowMenu();
    followModel();
}

// Defined here because the unique_ptrs need QMenu complete, and the header only declares it.
MainMenu::~MainMenu() = default;

// The menu has no parent widget, so owned_ keeps it alive; menus_ holds the same pointer for
// handing out in order.
QMenu* MainMenu::addMenu(const QString& title) {
    owned_.push_back(std::make_unique<QMenu>(title));
    menus_.push_back(owned_.back().get());
    return owned_.back().get();
}

// The menu owns the action. Only items with a key join keyed_, so About and Zoom are not among the
// actions addKeysTo() hands out.
QAction* MainMenu::addItem(QMenu& menu, const QString& title, const QKeySequence& keys) {
    QAction* item = menu.addAction(title);
    if (!keys.isEmpty()) {
        item->setShortcut(keys);
        keyed_.push_back(item);
    }
    return item;
}

// The connection has this object as its context and so ends with it; the action gets the manager
// at the moment the item fires.
QAction* MainMenu::addManagerItem(QMenu& menu, const QString& title, const QKeySequence& keys,
                                  std::function<void(VevuWindows&)> action) {
    QAction* item = addItem(menu, title, keys);
    connect(item, &QAction::triggered, this, [this, act = std::move(action)] { act(windows_); });
    managerItems_.push_back(item);
    return item;
}

void MainMenu::buildApplicationMenu() {
    QMenu& menu = *addMenu("Vevu");
    items_.about = addManagerItem(menu, "About Vevu", {}, [](VevuWindows& w) { w.showAbout(); });
    // Enabled only while an updater runs, which this system's packages
    // never start: the package manager updates the app.
    items_.checkForUpdates = addItem(menu, "Check for Updates…", {});
    connect(items_.checkForUpdates, &QAction::triggered, this, [] { UpdateMenuTarget::shared().check(); });
    // Nothing here observes the updater, so its item is brought up to date each time this menu
    // opens.
    connect(&menu, &QMenu::aboutToShow, this, [this] { validate(); });
    menu.addSeparator();
    items_.settings = addManagerItem(menu, "Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma),
                                     [](VevuWindows& w) { w.showSettings(); });
    menu.addSeparator();
    items_.lock =
        addManagerItem(menu, "Lock", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [](VevuWindows& w) { w.lock(); });
    items_.signOut = addManagerItem(menu, "Sign Out", {}, [](VevuWindows& w) { w.signOut(); });
    menu.addSeparator();
    items_.hide =
        addManagerItem(menu, "Hide Vevu", QKeySequence(Qt::CTRL | Qt::Key_H), [](VevuWindows& w) { w.hideAll(); });
    menu.addSeparator();
    // May leave the app running: with a tray item shown the manager closes its windows, and only
    // otherwise does it terminate.
    items_.quit = addManagerItem(menu, "Quit Vevu", QKeySequence(Qt::CTRL | Qt::Key_Q),
                                 [](VevuWindows& w) { w.quitToMenuBarFromMenu(); });
    items_.quitCompletely = addManagerItem(menu, "Quit Vevu Completely", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q),
                                           [](VevuWindows& w) { w.quitCompletely(); });
}

void MainMenu::buildFileMenu() {
    QMenu& menu = *addMenu("File");
    items_.newVevu =
        addManagerItem(menu, "New Vevu", QKeySequence(Qt::CTRL | Qt::Key_N), [](VevuWindows& w) { w.newVevu(); });
    items_.openInNewWindow = addManagerItem(menu, "Open in New Window", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
                                            [](VevuWindows& w) { w.openSelectedInNewWindow(); });
    menu.addSeparator();
    items_.close = addItem(menu, "Close", QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(items_.close, &QAction::triggered, this, [this] {
        // Looked up when the item fires, since one menu serves several windows. activeWindow()
        // gives null for a window it does not manage, such as the About box, and then nothing
        // closes.
        if (QWidget* window = windows_.activeWindow()) window->close();
    });
}

void MainMenu::buildEditMenu() {
    QMenu& menu = *addMenu("Edit");
    // Callers pass string literals as the slot, so the pointer copied into the connection stays
    // valid.
    const auto editItem = [&](const QString& title, QKeySequence::StandardKey key, const char* slot) {
        // The key's first binding goes through addItem() so that the item joins keyed_; on a
        // platform without a binding it stays out.
        QAction* item = addItem(menu, title, QKeySequence(key));
        // Every binding of the desktop's (Redo is both Ctrl+Shift+Z and Ctrl+Y).
        item->setShortcuts(key);
        connect(item, &QAction::triggered, this, [slot] { sendToFocusedWidget(slot); });
        return item;
    };
    items_.undo = editItem("Undo", QKeySequence::Undo, "undo");
    items_.redo = editItem("Redo", QKeySequence::Redo, "redo");
    menu.addSeparator();
    items_.cut = editItem("Cut", QKeySequence::Cut, "cut");
    items_.copy = editItem("Copy", QKeySequence::Copy, "copy");
    items_.paste = editItem("Paste", QKeySequence::Paste, "paste");
    items_.selectAll = editItem("Select All", QKeySequence::SelectAll, "selectAll");
    menu.addSeparator();
    items_.find = addManagerItem(menu, "Find", QKeySequence(Qt::CTRL | Qt::Key_F), [](VevuWindows& w) { w.find(); });
}

void MainMenu::buildFormatMenu() {
    // These actions do not pass through addItem(), so neither keyed_ nor managerItems_ contains
    // them.
    owned_.emplace_back(RichTextView::formatMenu());
    menus_.push_back(owned_.back().get());
}

void MainMenu::buildWindowMenu() {
    QMenu& menu = *addMenu("Window");
    items_.minimize = addItem(menu, "Minimize", QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(items_.minimize, &QAction::triggered, this, [this] {
        QWidget* window = windows_.activeWindow();
        // The settings window has a fixed size and is left alone here and in Zoom.
        if (window && changesSize(*window)) window->showMinimized();
    });
    items_.zoom = addItem(menu, "Zoom", {});
    connect(items_.zoom, &QAction::triggered, this, [this] {
        QWidget* window = windows_.activeWindow();
        if (!window || !changesSize(*window)) return;
        // Flips the maximised bit alone: a normal window is maximised, a maximised one returns to
        // its normal frame, and other state bits stay.
        window->setWindowState(window->windowState() ^ Qt::WindowMaximized);
    });
    menu.addSeparator();
    items_.showMain =
        addManagerItem(menu, "Vevu", QKeySequence(Qt::CTRL | Qt::Key_0), [](VevuWindows& w) { w.showMain(); });
    items_.bringAllToFront =
        addManagerItem(menu, "Bring All to Front", {}, [](VevuWindows& w) { w.bringAllToFront(); });
}

// These are the fields validateMenuItem() reads: dek for Lock and Find, signedIn for Sign Out, dek
// and windowNoteId for Open in New Window. A condition added there on another field needs its
// observation here, or the item keeps a stale state.
void MainMenu::followModel() {
    AppModel& model = windows_.model();
    const auto revalidate = [this](const auto&) { validate(); };
    observations_.push_back(observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model.dek, revalidate));
    observations_.push_back(observeOnMain<bool>(*this, model.signedIn, revalidate));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model.windowNoteId, revalidate));
}

void MainMenu::validate() {
    for (QAction* item : managerItems_) item->setEnabled(windows_.validateMenuItem(*item));
    // Not one of managerItems_: this item has its own target to ask.
    items_.checkForUpdates->setEnabled(UpdateMenuTarget::shared().validateMenuItem());
}

void MainMenu::attachTo(QMenuBar& bar) const {
    // The bar does not take ownership; owned_ still deletes the menus.
    for (QMenu* menu : menus_) bar.addMenu(menu);
}

void MainMenu::addKeysTo(QWidget& window) const {
    // A shortcut works by default only in the windows its action belongs to, so a window without
    // the menu bar needs the actions themselves.
    for (QAction* item : keyed_) window.addAction(item);
}

}  // namespace vevu
