#include "Vevu/shell/windows/WindowSplit.hpp"

#include <QAction>
#include <QMainWindow>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/sidebar/WindowSidebar.hpp"
#include "Vevu/shell/windows/WindowPlaceholder.hpp"
#include "Vevu/shell/windows/WindowToolbar.hpp"

namespace vevu {

namespace {

QWidget* makeDetail(const std::function<QWidget*()>& makeColumns) {
    if (makeColumns) return makeColumns();
    return makePlaceholderPage(QStringLiteral("Vevu"));
}

}  // namespace

WindowSplit::WindowSplit(AppModel& model, QMainWindow& host, const std::function<QWidget*()>& makeColumns,
                         OrganizeSheets::SheetMaker makeSheet, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("WindowSplit");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("WindowSplitter");
    splitter_->setChildrenCollapsible(true);
    layout->addWidget(splitter_);

    sidebar_ = new WindowSidebar(model_, std::move(makeSheet));
    sidebar_->setMinimumWidth(sidebarMinimumWidth);
    sidebar_->setMaximumWidth(sidebarMaximumWidth);
    splitter_->addWidget(sidebar_);
    detail_ = makeDetail(makeColumns);
    splitter_->addWidget(detail_);
    splitter_->setCollapsible(1, false);
    // A wider window widens the detail; the sidebar keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { followSplitter(); });

    toolbar_ = new WindowToolbar(model_, host);
    host.addToolBar(Qt::TopToolBarArea, toolbar_);
    connect(&toolbar_->sidebarAction(), &QAction::triggered, this,
            [this] { setColumns(columns_ == Columns::all ? Columns::detailOnly : Columns::all); });
    // Content built during focus mode (the vault opened again while it was
    // on) starts in it; leaving it then shows both columns.
    if (model_.windowFocus.get()) columns_ = Columns::detailOnly;
    labelSidebarControl();
    applyColumns();
    observeModel();
}

WindowSplit::~WindowSplit() {
    observations_.clear();
    // The toolbar belongs to the window's content: it goes when the content
    // does (a lock covers it) while the window stays. A window going away
    // (no longer a main window by now) deletes it with its other children.
    if (!toolbar_) return;
    if (auto* window = qobject_cast<QMainWindow*>(toolbar_->parentWidget())) {
        window->removeToolBar(toolbar_);
        delete toolbar_.data();
    }
}

void WindowSplit::observeModel() {
    observations_.push_back(
        observeOnMain<std::int64_t>(*this, model_.searchFocusRequest, [this](const auto&) { searchFocusRequested(); }));
    observations_.push_back(
        observeOnMain<bool>(*this, model_.windowFocus, [this](const bool& focus) { windowFocusChanged(focus); }));
    observations_.push_back(observeOnMain<std::string>(
        *this, model_.searchQuery, [this](const std::string& query) { searchQueryChanged(query); }));
    observations_.push_back(observeOnMain<WindowSection>(
        *this, model_.windowSection, [this](const WindowSection& section) { windowSectionChanged(section); }));
}

// --- The rules ---

void WindowSplit::searchFocusRequested() { toolbar_->focusSearch(); }

void WindowSplit::windowFocusChanged(bool focus) {
    if (focus) {
        columnsBeforeFocus_ = columns_;
        setColumns(Columns::detailOnly);
    } else {
        setColumns(columnsBeforeFocus_);
    }
}

void WindowSplit::searchQueryChanged(const std::string& query) {
    // Any character counts, a space too.
    if (!query.empty()) model_.setWindowFocus(false);
}

void WindowSplit::windowSectionChanged(const WindowSection& section) {
    model_.setWindowFocus(false);
    model_.setSearchQuery("");
    if (section.kind != WindowSection::Kind::todos) return;
    const std::optional<std::string> open = model_.windowTodoId.get();
    if (!open) return;
    const std::vector<Todo>& todos = model_.todos.get();
    const auto found = std::find_if(todos.begin(), todos.end(), [&](const Todo& todo) { return todo.id == *open; });
    // The todos list shows no awaits: an open one would be out of place.
    if (found != todos.end() && found->isAwait()) model_.setWindowTodoId(std::nullopt);
}

// --- The columns ---

void WindowSplit::setColumns(Columns columns) {
    if (columns_ == columns) return;
    columns_ = columns;
    labelSidebarControl();
    applyColumns();
}

void WindowSplit::applyColumns() {
    const int sidebarWidth = columns_ == Columns::all ? sidebarWidth_ : 0;
    const int total = std::max(splitter_->width() - splitter_->handleWidth(), sidebarWidth + 1);
    splitter_->setSizes({sidebarWidth, total - sidebarWidth});
}

void WindowSplit::followSplitter() {
    const int width = splitter_->sizes().value(0);
    if (width > 0) sidebarWidth_ = std::clamp(width, sidebarMinimumWidth, sidebarMaximumWidth);
    const Columns now = width > 0 ? Columns::all : Columns::detailOnly;
    if (now == columns_) return;
    columns_ = now;
    labelSidebarControl();
}

void WindowSplit::labelSidebarControl() {
    toolbar_->sidebarAction().setText(columns_ == Columns::all ? QStringLiteral("Hide Sidebar")
                                                               : QStringLiteral("Show Sidebar"));
}

void WindowSplit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first layout with the real width: the sidebar at its width, the
    // detail taking the rest.
    if (!laidOut_) {
        laidOut_ = true;
        applyColumns();
    }
}

}  // namespace vevu
