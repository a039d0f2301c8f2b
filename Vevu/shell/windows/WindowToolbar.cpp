/*
 * Makes every control once, in the constructor; later changes only touch visibility, prompt, text
 * and icons. Both model observations end in refresh(), which reads the section and the search
 * state from the model again instead of relying on the value that woke it. Search text runs both
 * ways: textEdited carries typing to the model, and showQuery() brings the model's text back to
 * the field. The actions for a new capture and for locking are handed to callSoon with the host,
 * so the click handler returns first.
 */
#include "Vevu/shell/windows/WindowToolbar.hpp"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSizePolicy>
#include <QToolButton>

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/SortMenu.hpp"
#include "Vevu/shell/windows/TemplatesMenu.hpp"
#include "Vevu/shell/windows/ToolbarIcon.hpp"
#include "Vevu/shell/windows/WindowSectionRules.hpp"
#include "kit/CallSoon.hpp"

namespace vevu {

namespace {

constexpr int searchFieldWidth = 220;

// "New Vevu (Ctrl+N)": the main menu's key, as the desktop writes it.
QString helpWithKey(const QString& title, const QKeySequence& key) {
    return title + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QStringLiteral(")");
}

const QString sidebarSymbol = QStringLiteral("sidebar.left");
const QString newVevuSymbol = QStringLiteral("square.and.pencil");
const QString lockSymbol = QStringLiteral("lock");
const QString templatesSymbol = QStringLiteral("list.bullet.rectangle");
const QString sortSymbol = QStringLiteral("arrow.up.arrow.down");

}  // namespace

// The order matters: refreshIcons() and refresh() dereference the actions and the search field,
// which stay null until addGroup() and addSearchField() have run, and the observations that call
// refresh() again come last.
WindowToolbar::WindowToolbar(AppModel& model, QWidget& host) : model_(model), host_(host) {
    setObjectName("WindowToolbar");
    setWindowTitle(QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar is always there; its context menu would only offer to
    // hide it.
    toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    sidebar_ = addAction(QStringLiteral("Hide Sidebar"));
    sidebar_->setObjectName("SidebarToggle");
    // An empty widget that takes the spare width, which pushes everything added after it to the
    // far end of the bar.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);
    addGroup();
    addSearchField();
    refreshIcons();
    refresh();

    observations_.push_back(
        observeOnMain<WindowSection>(*this, model_.windowSection, [this](const auto&) { refresh(); }));
    // Whether the sort menu shows depends on a search being active, so a new query needs refresh()
    // as well as the new text.
    observations_.push_back(observeOnMain<std::string>(*this, model_.searchQuery, [this](const std::string& query) {
        showQuery(query);
        refresh();
    }));
}

// Puts the menu's own action on the bar, so hiding the returned action hides the button. The
// button exists only once the action is added, hence the lookup afterwards; InstantPopup makes a
// click anywhere on it open the menu.
QAction* WindowToolbar::addMenu(QMenu& menu) {
    QAction* action = menu.menuAction();
    addAction(action);
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
        button->setPopupMode(QToolButton::InstantPopup);
    }
    return action;
}

void WindowToolbar::addGroup() {
    templatesMenu_ = new TemplatesMenu(model_, this);
    templatesAction_ = addMenu(*templatesMenu_);
    sortMenu_ = new SortMenu(model_, this);
    sortAction_ = addMenu(*sortMenu_);

    newVevu_ = addAction(QStringLiteral("New Vevu"));
    // The key is only text in the tooltip; no shortcut is set on the action here, so a changed key
    // has to be changed in this line too.
    newVevu_->setToolTip(helpWithKey(QStringLiteral("New Vevu"), QKeySequence(Qt::CTRL | Qt::Key_N)));
    // The deferred call captures the model and not the toolbar, so it can still run after the
    // toolbar is gone.
    connect(newVevu_, &QAction::triggered, this,
            [this] { callSoon(host_, [&model = model_] { window_rules::startNewCapture(model); }); });

    lock_ = addAction(QStringLiteral("Lock"));
    lock_->setToolTip(helpWithKey(QStringLiteral("Lock"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)));
    connect(lock_, &QAction::triggered, this, [this] { callSoon(host_, [&model = model_] { model.lockVault(); }); });
}

void WindowToolbar::addSearchField() {
    search_ = new QLineEdit(this);
    search_->setObjectName("SearchField");
    search_->setAccessibleName(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(searchFieldWidth);
    search_->setText(QString::fromStdString(model_.searchQuery.get()));
    // Only the user's edits reach the model; the model's own changes are
    // shown without echo.
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setSearchQuery(text.toStdString()); });
    addWidget(search_);
}

void WindowToolbar::showQuery(const std::string& query) {
    const QString text = QString::fromStdString(query);
    // setText moves the cursor to the end. Typing "b" between "a" and "c" sends "abc" to the
    // model, and when that comes back equal the field is left alone and the cursor stays after the
    // "b".
    if (search_->text() != text) search_->setText(text);
}

void WindowToolbar::refresh() {
    const WindowSection& section = model_.windowSection.get();
    search_->setPlaceholderText(window_rules::searchPrompt(section));
    templatesAction_->setVisible(window_rules::showsTemplatesMenu(section));
    sortAction_->setVisible(window_rules::showsSortMenu(section, model_.isSearching()));
}

void WindowToolbar::focusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next key typed replaces it.
    search_->selectAll();
}

void WindowToolbar::refreshIcons() {
    sidebar_->setIcon(toolbarIcon(sidebarSymbol, *this));
    newVevu_->setIcon(toolbarIcon(newVevuSymbol, *this));
    lock_->setIcon(toolbarIcon(lockSymbol, *this));
    // The menus are windows of their own: their buttons take the toolbar's
    // tint.
    templatesAction_->setIcon(toolbarIcon(templatesSymbol, *this));
    sortAction_->setIcon(toolbarIcon(sortSymbol, *this));
}

void WindowToolbar::changeEvent(QEvent* event) {
    // The icons are made for the toolbar's current look, so a switch between light and dark needs
    // new ones.
    if (event->type() == QEvent::PaletteChange) refreshIcons();
    QToolBar::changeEvent(event);
}

}  // namespace vevu
