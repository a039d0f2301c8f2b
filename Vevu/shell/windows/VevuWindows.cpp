/*
 * Creates, shows, hides and closes the app's windows and keeps the activation policy in step with
 * them. The main and settings windows are built on first use and reused after a close; a thought
 * window is made per note id and deleted when closed. adopt() installs this object as their event
 * filter, through which it saves the main window's frame, serves waiting focus requests and
 * forgets closed thoughts. Showing one of them sets the policy to regular; closing or hiding
 * recomputes it in a deferred call. The About box stands outside this scheme.
 */
#include "Vevu/shell/windows/VevuWindows.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/shell/ActivationPolicy.hpp"
#include "Vevu/shell/windows/GeneralSettings.hpp"
#include "Vevu/shell/windows/MainMenu.hpp"
#include "Vevu/shell/windows/MainWindowFrame.hpp"
#include "Vevu/shell/windows/ThoughtWindowRoot.hpp"
#include "Vevu/shell/windows/WindowRoot.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "kit/CallSoon.hpp"

namespace vevu {

namespace {

// A window's content in a layout without margins.
void setContent(QWidget& window, QWidget* content) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the content makes the window its parent, which then deletes it.
    layout->addWidget(content);
}

QScreen* screenForNewWindows() {
    // There is no such screen when the pointer lies outside all of them.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

void centre(QWidget& window) {
    const QScreen* screen = screenForNewWindows();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// Null counts as closed, so callers may pass a window that was never built.
bool isOpen(const QWidget* window) { return window && (window->isVisible() || window->isMinimized()); }

}  // namespace

VevuWindows::VevuWindows(AppModel& model) : model_(model) {
    shared = this;
    buildMainMenu();
}

VevuWindows::~VevuWindows() {
    // Saved first, as the filter removed below no longer reacts when the window hides.
    if (main_) MainWindowFrame::save(*main_, model_.settings());
    // Windows going away now are not closing: nothing to answer for them.
    for (QWidget* window : {static_cast<QWidget*>(main_.get()), settings_.get()}) {
        if (window) window->removeEventFilter(this);
    }
    for (auto& [id, window] : thoughts_) {
        if (!window) continue;
        // With the filter in place a close event would reach windowWillClose(), which erases from
        // the map this loop walks.
        window->removeEventFilter(this);
        delete window.data();
    }
    if (about_) delete about_.data();
}

void VevuWindows::buildMainMenu() {
    menu_ = std::make_unique<MainMenu>(*this);
    menu_->validate();
}

// --- Building ---

void VevuWindows::setViews(WindowViews views) { views_ = std::move(views); }

// Callers give the window its size first, because centre() works from its frame.
void VevuWindows::adopt(QWidget& window) {
    window.installEventFilter(this);
    menu_->addKeysTo(window);
    centre(window);
}

std::unique_ptr<QMainWindow> VevuWindows::makeMainWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName("VevuMainWindow");
    window->setCentralWidget(new WindowRoot(model_, *window, views_.mainColumns, views_.organizerSheet));
    menu_->attachTo(*window->menuBar());
    window->resize(mainContentSize);
    // Holds while the stored frame is restored, so a smaller frame grows to this size; the lasting
    // minimum replaces it below.
    window->setMinimumSize(mainFirstMinimumSize);
    // A close only hides the window; main_ keeps it for the next showMain().
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    adopt(*window);
    // A frame kept from an earlier run takes the centred one's place.
    MainWindowFrame::restore(*window, model_.settings());
    window->setWindowTitle("Vevu");
    window->setMinimumSize(mainMinimumSize);
    return window;
}

QWidget* VevuWindows::makeThoughtWindow(const std::string& noteId) {
    auto* window = new QWidget;
    window->setObjectName("ThoughtWindow");
    auto* root = new ThoughtWindowRoot(model_, noteId, views_.thoughtEditor);
    setContent(*window, root);
    window->resize(thoughtContentSize);
    window->setMinimumSize(thoughtMinimumSize);
    // Dropped when closed: Qt deletes it once the close went through.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    adopt(*window);
    window->setWindowTitle(root->title());
    connect(root, &ThoughtWindowRoot::titleChanged, window, &QWidget::setWindowTitle);
    return window;
}

std::unique_ptr<QWidget> VevuWindows::makeSettingsWindow() {
    // Titled and closable only: neither resized nor minimised.
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName("SettingsWindow");
    // The window owns this through its layout. The raw pointer is set together with settings_, so
    // it is used only after that window exists.
    settingsRoot_ = new WindowSettings(model_, views_.settingsPage);
    settingsRoot_->setMinimumSize(settingsMinimumSize);
    setContent(*window, settingsRoot_);
    // The window takes the size the shown pane asks for, and keeps it.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Settles the size before adopt() centres the window.
    window->adjustSize();
    adopt(*window);
    window->setWindowTitle("Vevu Settings");
    return window;
}

void VevuWindows::placeThoughtWindow(QWidget& window) const {
    // Otherwise it stays centred.
    if (!main_ || !main_->isVisible()) return;
    window.move(main_->pos() + QPoint(thoughtOffset, thoughtOffset));
}

// --- Showing ---

void VevuWindows::runOnShowWindow() {
    if (onShowWindow) {
        // Runs a copy, so a callback that replaces or clears onShowWindow does not destroy the
        // function being executed.
        const auto run = onShowWindow;
        run();
    }
}

void VevuWindows::bringForward(QWidget& window) {
    AppActivation::policy = ActivationPolicy::regular;
    // Clears the minimised bit alone, so a window that was maximised before comes back maximised.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // A hidden window shown anew is focused by every compositor, also where
    // a shown one cannot take the focus without an activation token.
    window.show();
    window.raise();
    window.activateWindow();
}

void VevuWindows::showMain() {
    if (!main_) main_ = makeMainWindow();
    runOnShowWindow();
    bringForward(*main_);
    model_.refreshOnActivate();
}

void VevuWindows::newVevu() {
    showMain();
    model_.setWindowNoteId(std::nullopt);
    // True raises the capture counter; find() passes false for the search counter.
    requestFocusSoon(true);
}

void VevuWindows::find() {
    showMain();
    requestFocusSoon(false);
}

// Raises the request in a deferred call, and only while the main window is active. If it is not
// active yet, the request waits in pendingFocus_ until eventFilter() sees the activation. There is
// one place to wait: New Vevu followed by Find before the activation leaves only the search
// request.
void VevuWindows::requestFocusSoon(bool capture) {
    callSoon(*this, [this, capture] {
        // Hidden again meanwhile: nobody asked for that window any more.
        if (!main_ || !main_->isVisible()) return;
        // A window manager that activates later: the request waits for it.
        if (!main_->isActiveWindow()) {
            pendingFocus_ = capture;
            return;
        }
        // Drops an older waiting request, which a later activation would otherwise raise after
        // this one.
        pendingFocus_.reset();
        raiseFocusRequest(capture);
    });
}

void VevuWindows::raiseFocusRequest(bool capture) {
    Observable<std::int64_t>& counter = capture ? model_.captureFocusRequest : model_.searchFocusRequest;
    // The number itself has no meaning; going from 4 to 5 gives each request a value unlike the
    // one before, so two in a row can be told apart.
    counter.set(counter.get() + 1);
}

// Keeps at most one window per note. An existing one is brought forward where it stands; only a
// new one is placed next to the main window. An entry whose window has been deleted reads as null
// and is replaced.
void VevuWindows::openThought(const std::string& noteId) {
    QWidget* window = thoughtWindow(noteId);
    if (window) {
        runOnShowWindow();
    } else {
        window = makeThoughtWindow(noteId);
        thoughts_[noteId] = window;
        placeThoughtWindow(*window);
        runOnShowWindow();
    }
    bringForward(*window);
}

void VevuWindows::closeThought(const std::string& noteId) {
    // The close event removes the entry, through windowWillClose().
    if (QWidget* window = thoughtWindow(noteId)) window->close();
}

void VevuWindows::showSettings() {
    if (!settings_) settings_ = makeSettingsWindow();
    // Another part of the app may have chosen the pane to open on.
    settingsRoot_->followStoredPane();
    runOnShowWindow();
    bringForward(*settings_);
}

QWidget* VevuWindows::thoughtWindow(const std::string& noteId) const {
    const auto found = thoughts_.find(noteId);
    return found == thoughts_.end() ? nullptr : found->second.data();
}

std::size_t VevuWindows::thoughtWindowCount() const {
    std::size_t count = 0;
    // The map's size would also count entries whose window is already gone.
    for (const auto& [id, window] : thoughts_)
        if (window) ++count;
    return count;
}

QWidget* VevuWindows::activeWindow() const {
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    // active is not null here, so a main or settings window that was never built cannot match.
    if (active == main_.get() || active == settings_.get()) return active;
    for (const auto& [id, window] : thoughts_) {
        if (window == active) return active;
    }
    return nullptr;
}

// --- Open windows and the activation state ---

std::vector<QPointer<QWidget>> VevuWindows::allWindows() const {
    // The list is a snapshot: closing a window may change thoughts_ without disturbing a loop over
    // it, and a window deleted meanwhile reads as null. The first two entries are null until those
    // windows are built, so callers test each one.
    std::vector<QPointer<QWidget>> windows{main_.get(), settings_.get()};
    for (const auto& [id, window] : thoughts_) windows.push_back(window);
    return windows;
}

// The About box is not counted, so on its own it does not keep the policy at regular.
bool VevuWindows::hasOpenWindow() const {
    if (isOpen(main_.get()) || isOpen(settings_.get())) return true;
    for (const auto& [id, window] : thoughts_) {
        if (isOpen(window.data())) return true;
    }
    return false;
}

void VevuWindows::updateActivationPolicy() {
    const ActivationPolicy wanted = hasOpenWindow() ? ActivationPolicy::regular : ActivationPolicy::accessory;
    if (AppActivation::policy != wanted) AppActivation::policy = wanted;
}

// Runs on the close event, before the window itself has handled it. At that point the window is
// still visible and hasOpenWindow() would count it, hence the deferred update. The main and
// settings windows match no entry and only get that update.
void VevuWindows::windowWillClose(QWidget& window) {
    for (auto entry = thoughts_.begin(); entry != thoughts_.end(); ++entry) {
        if (entry->second == &window) {
            // The iterator is invalid from here on, so the loop has to end.
            thoughts_.erase(entry);
            break;
        }
    }
    // After the window has gone.
    callSoon(*this, [this] { updateActivationPolicy(); });
}

// Watches without consuming: every path returns false, so the event goes on to the window.
bool VevuWindows::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) return false;
    switch (event->type()) {
        case QEvent::Close: windowWillClose(*window); break;
        case QEvent::Hide:
            // Closing the main window hides it, so its frame is saved on a close as well as by
            // Hide Vevu. A focus request still waiting is dropped with it.
            if (window == main_.get()) {
                MainWindowFrame::save(*main_, model_.settings());
                pendingFocus_.reset();
            }
            break;
        case QEvent::WindowActivate:
            // The exchange empties pendingFocus_ before the request is raised, so one request is
            // served once even if the window is activated again.
            if (window == main_.get() && pendingFocus_) raiseFocusRequest(*std::exchange(pendingFocus_, std::nullopt));
            break;
        default: break;
    }
    return false;
}

// --- Quitting ---

bool VevuWindows::trayItemShown() const {
    // When set, this callback decides alone; the stored preference is asked only without it.
    if (statusItemShown) return statusItemShown();
    return GeneralSettings::showsMenuBarItem(model_.settings());
}

bool VevuWindows::closeAllForQuit() {
    // False tells the caller that nothing was closed and that it has to terminate instead: without
    // a tray item the app would run on with no way back shown.
    if (!trayItemShown()) return false;
    // Closing a thought window drops it from the list: close from a copy.
    for (const QPointer<QWidget>& window : allWindows()) {
        if (window) window->close();
    }
    return true;
}

void VevuWindows::terminate() {
    // Takes the place of the quit below and does not merely precede it. The copy guards against
    // the callback replacing itself.
    if (onTerminate) {
        const auto run = onTerminate;
        run();
        return;
    }
    QCoreApplication::quit();
}

void VevuWindows::quitToMenuBarFromMenu() {
    if (!closeAllForQuit()) terminate();
}

void VevuWindows::quitCompletely() {
    // Set before terminate(), so that code reading the policy during the quit already finds it.
    QuitPolicy::setQuitsCompletely(true);
    terminate();
}

// --- The other actions ---

void VevuWindows::lock() { model_.lockVault(); }

void VevuWindows::signOut() { async::spawn(model_.runtime(), model_.signOut()); }

void VevuWindows::openSelectedInNewWindow() {
    // With no note selected, nothing opens.
    if (const auto id = model_.windowNoteId.get()) openThought(*id);
}

void VevuWindows::hideAll() {
    for (const QPointer<QWidget>& window : allWindows()) {
        // Hidden, not closed: thought windows keep their entries and content, and openThought()
        // shows the same window again.
        if (window) window->hide();
    }
    callSoon(*this, [this] { updateActivationPolicy(); });
}

void VevuWindows::bringAllToFront() {
    for (const QPointer<QWidget>& window : allWindows()) {
        // Goes through main, settings and then the thoughts, so the last one raised ends on top.
        // Hidden and minimised windows stay as they are.
        if (window && window->isVisible() && !window->isMinimized()) window->raise();
    }
}

void VevuWindows::showAbout() {
    // The box deletes itself when closed, which clears about_, and the next call builds a new one.
    // While it is open, the same box comes forward.
    if (!about_) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, "About Vevu", "Vevu", QMessageBox::Ok);
        const QString version = QCoreApplication::applicationVersion();
        if (!version.isEmpty()) box->setInformativeText("Version " + version);
        box->setAttribute(Qt::WA_DeleteOnClose, true);
        about_ = box;
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

// Tells items apart by address, so menu_ has to be set before the first call. With the vault
// unlocked and no note selected, Find is enabled and Open in New Window is not; items not named
// here, such as Settings, stay enabled.
bool VevuWindows::validateMenuItem(const QAction& item) const {
    const MainMenu::Items& items = menu_->items();
    const bool unlocked = model_.dek.get().has_value();
    if (&item == items.lock || &item == items.find) return unlocked;
    if (&item == items.signOut) return model_.signedIn.get();
    if (&item == items.openInNewWindow) return unlocked && model_.windowNoteId.get().has_value();
    return true;
}

}  // namespace vevu
