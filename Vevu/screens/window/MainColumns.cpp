/*
 * Chooses one of five layouts from the model and the width, and shows, hides or replaces widgets
 * to match. The choice is made in evaluate, which runs at the end of construction, after a
 * followed model field changes and when a resize crosses the wide limit. The Today page and the
 * row of list and detail are built once and share a stack, while showDetail reuses or replaces the
 * one page in the detail pane. Going back only clears ids in the model; the layout follows from
 * that change.
 */
#include "Vevu/screens/window/MainColumns.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>

#include <algorithm>
#include <cmath>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/screens/awaits/AwaitPages.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/today/TodayPlanner.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/NothingOpen.hpp"
#include "Vevu/screens/window/SearchResults.hpp"
#include "Vevu/screens/window/WindowTitles.hpp"

namespace vevu {

MainColumns::MainColumns(AppModel& model, QWidget* parent) : MainColumns(model, systemCardClock(), parent) {}

MainColumns::MainColumns(AppModel& model, CardClock clock, QWidget* parent)
    : QWidget(parent),
      model_(model),
      clock_(std::move(clock)),
      results_(new SearchResults(model, this)),
      pages_(new QStackedLayout(this)),
      follower_(*this, [this] { evaluate(); }) {
    today_ = new TodayPlanner(model_, TodayPlannerParts{.screens = {.clock = clock_}}, this);
    row_ = new QWidget(this);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    list_ = new ListColumn(model_, *results_, clock_, row_);
    divider_ = new QFrame(row_);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFrameShadow(QFrame::Plain);
    divider_->setFixedWidth(1);
    detailHolder_ = new QWidget(row_);
    auto* detailLayout = new QVBoxLayout(detailHolder_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(list_);
    row->addWidget(divider_);
    // Only the detail side stretches, so it takes all the width the list and divider leave.
    row->addWidget(detailHolder_, 1);
    pages_->addWidget(today_);
    pages_->addWidget(row_);

    // Whatever evaluate or the titles depend on has to be followed here, or a change to it stays
    // unseen until something else causes an evaluation.
    follower_.follow(model_.windowSection);
    follower_.follow(model_.windowFocus);
    follower_.follow(model_.windowNoteId);
    follower_.follow(model_.windowTodoId);
    follower_.follow(model_.notes);
    follower_.follow(model_.todos);
    follower_.follow(model_.people);
    follower_.follow(model_.searchQuery);
    follower_.follow(model_.lastSyncedAt);
    follower_.follow(model_.brains);
    follower_.follow(model_.tags);
    follower_.follow(model_.sharedBrains);
    // Comes last because it uses the list, divider, holder and pages made above.
    evaluate();
}

MainColumns::~MainColumns() = default;

int MainColumns::listWidth(int width) {
    // The share is rounded, then clamped: 820 gives 312 and so 340, 1000 gives 380, and 1300 gives
    // 494 and so 460. A negative width counts as 0 and gives 340.
    const long scaled = std::lround(0.38 * static_cast<double>(std::max(width, 0)));
    return static_cast<int>(std::clamp(scaled, 340L, 460L));
}

std::optional<std::string> MainColumns::openTodoId(const AppModel& model) {
    const std::optional<std::string>& id = model.windowTodoId.get();
    if (!id) return std::nullopt;
    const std::vector<Todo>& todos = model.todos.get();
    const bool exists = std::any_of(todos.begin(), todos.end(), [&](const Todo& t) { return t.id == *id; });
    return exists ? id : std::nullopt;
}

std::optional<std::string> MainColumns::openNoteId(const AppModel& model) {
    const std::optional<std::string>& id = model.windowNoteId.get();
    if (!id) return std::nullopt;
    const std::vector<Note>& notes = model.notes.get();
    const bool own = std::any_of(notes.begin(), notes.end(), [&](const Note& n) { return n.id == *id; });
    // A note missing from the model's own notes still counts as open if sharedNote finds it.
    return own || model.sharedNote(*id) ? id : std::nullopt;
}

void MainColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wasWide = event->oldSize().width() >= wideFrom;
    const bool isWide = event->size().width() >= wideFrom;
    // Going from 819 to 820 changes the layout and needs a full evaluation; going from 900 to 1000
    // only widens the list from 342 to 380.
    if (wasWide != isWide) {
        evaluate();
    } else if (shows_ == Shows::wide) {
        list_->setFixedWidth(listWidth(event->size().width()));
    }
}

void MainColumns::evaluate() {
    // Runs before the layout is chosen because the Today branch returns early and needs its titles
    // too.
    showTitles();
    // A search begun on Today leaves that page, since the results appear in the row's list column.
    const bool today = model_.windowSection->kind == WindowSection::Kind::today && !model_.isSearching();
    if (today) {
        shows_ = Shows::today;
        pages_->setCurrentWidget(today_);
        return;
    }
    pages_->setCurrentWidget(row_);
    const bool open = openTodoId(model_) || openNoteId(model_);
    // Tested before the width, so focus mode hides the list in wide and narrow windows alike.
    if (model_.windowFocus.get()) {
        shows_ = Shows::focus;
        list_->hide();
        divider_->hide();
        showDetail(false, true);
        return;
    }
    const int width = this->width();
    if (width >= wideFrom) {
        shows_ = Shows::wide;
        list_->setFixedWidth(listWidth(width));
        list_->show();
        divider_->show();
        detailHolder_->show();
        showDetail(false, false);
        return;
    }
    // Undoes the fixed width set by the wide layout; otherwise a list shown alone would stay
    // between 340 and 460 wide.
    list_->setMinimumWidth(0);
    list_->setMaximumWidth(QWIDGETSIZE_MAX);
    divider_->hide();
    if (open) {
        shows_ = Shows::narrowDetail;
        list_->hide();
        detailHolder_->show();
        showDetail(true, false);
    } else {
        shows_ = Shows::narrowList;
        // Hides the holder but keeps its page, so opening the same item again in the narrow layout
        // finds it ready.
        detailHolder_->hide();
        list_->show();
    }
}

void MainColumns::showDetail(bool withBack, bool focus) {
    detailHolder_->show();
    const std::optional<std::string> todo = openTodoId(model_);
    const std::optional<std::string> note = openNoteId(model_);
    // Names what the pane should hold, such as "note:n1", or "note:n1:back" with a back action. An
    // equal name keeps the page as it is. The suffix makes a move between wide and narrow count as
    // a change, because the back action is handed over when the page is built.
    std::string identity;
    if (todo) {
        identity = "todo:" + *todo;
    } else if (note) {
        identity = "note:" + *note;
    } else if (focus) {
        identity = "composer";
    } else {
        identity = "nothing";
    }
    if (withBack) identity += ":back";
    if (identity == detailIdentity_ && detail_ != nullptr) {
        // The name "nothing" does not include the section, so the kept page has to be told of a
        // new one here.
        if (auto* nothing = dynamic_cast<NothingOpen*>(detail_)) nothing->setSection(model_.windowSection.get());
        return;
    }
    detailIdentity_ = identity;
    // Another todo in the same place: the page follows it, keeping its rows
    // and handing over the save of the todo it leaves.
    if (auto* editor = dynamic_cast<TodoEditor*>(detail_); editor && todo && !focus && editor->hasBack() == withBack) {
        editor->setTodoId(*todo);
        return;
    }
    // Another thought likewise: its editor saves the one left and loads it.
    if (auto* editor = dynamic_cast<ThoughtEditor*>(detail_);
        editor && note && !todo && static_cast<bool>(editor->options().back) == withBack) {
        editor->setNoteId(*note);
        return;
    }
    // Reached when no page could be reused. The first time detail_ is null, which delete accepts;
    // later the old widget also leaves the holder's layout as it is destroyed.
    delete detail_;
    // An empty function means no back action, and the reuse test above relies on that when it
    // checks options().back.
    const std::function<void()> back = withBack ? std::function<void()>([this] { closeOpenItem(); }) : nullptr;
    if (todo && !focus) {
        detail_ = new TodoEditor(model_, *todo, back, withAwaitPages(model_, TodoScreenParts{.clock = clock_}),
                                 detailHolder_);
    } else if (note) {
        detail_ =
            new ThoughtEditor(model_, *note, {.ownWindow = false, .mainWindow = true, .back = back}, detailHolder_);
    } else if (focus) {
        detail_ =
            new CaptureComposer(model_, {.focusOnAppear = true, .canFocus = false, .fillsWindow = true}, detailHolder_);
    } else {
        detail_ = new NothingOpen(model_.windowSection.get(), detailHolder_);
    }
    detailHolder_->layout()->addWidget(detail_);
    detail_->show();
}

void MainColumns::closeOpenItem() {
    // Both ids are cleared, or an item still named by the other one would stay open.
    model_.setWindowNoteId(std::nullopt);
    model_.setWindowTodoId(std::nullopt);
}

void MainColumns::showTitles() {
    const std::string title = WindowTitles::title(model_);
    // Outside a search the count is passed as 0 without asking the results.
    const std::size_t results = model_.isSearching() ? results_->count() : 0;
    const std::string subtitle = WindowTitles::subtitle(model_, clock_(), results);
    title_ = QString::fromStdString(title);
    subtitle_ = QString::fromStdString(subtitle);
    setWindowTitle(title_);
    // Title bars here have one line: the subtitle follows the title.
    if (window() != this) window()->setWindowTitle(title_ + QStringLiteral(" \u2014 ") + subtitle_);
}

}  // namespace vevu
