#include "Vevu/shell/sidebar/SectionTiles.hpp"

#include <QGridLayout>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/sidebar/MinuteTicker.hpp"
#include "Vevu/shell/sidebar/SectionTile.hpp"
#include "kit/CallSoon.hpp"

namespace vevu {
namespace {

struct TileSpec {
    WindowSection::Kind kind;
    const char* title;
    const char* symbol;
    ColorRole tint;
    int row;
    int column;
};

// Kind, title, symbol, tint, then row and column in the grid. The size must match the array of
// tiles filled from it.
constexpr std::array<TileSpec, 4> specs{{
    {WindowSection::Kind::today, "Today", "sun.max.fill", ColorRole::amber, 0, 0},
    {WindowSection::Kind::todos, "Todos", "checklist", ColorRole::forest, 0, 1},
    {WindowSection::Kind::stream, "Stream", "rectangle.stack.fill", ColorRole::accent, 1, 0},
    {WindowSection::Kind::awaits, "Awaits", "hourglass", ColorRole::accentText, 1, 1},
}};

}  // namespace

SectionTiles::SectionTiles(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), ticker_(MinuteTicker::forModel(model, this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const TileSpec& spec = specs[i];
        auto* tile = new SectionTile(QString::fromUtf8(spec.title), QString::fromUtf8(spec.symbol), spec.tint, this);
        const WindowSection section = WindowSection::of(spec.kind);
        connect(tile, &QAbstractButton::clicked, this, [this, section] { model_.setWindowSection(section); });
        grid->addWidget(tile, spec.row, spec.column);
        tiles_[i] = tile;
    }
    // Equal stretch splits the width evenly, whatever the lengths of the titles.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(ticker_, &MinuteTicker::ticked, this, [this] { recount(); });
    const auto later = [this](const auto&) { scheduleRecount(); };
    observations_.push_back(observeOnMain<std::vector<Todo>>(*this, model.todos, later));
    observations_.push_back(observeOnMain<std::vector<Note>>(*this, model.notes, later));
    observations_.push_back(observeOnMain<std::vector<SharedBrainContents>>(*this, model.sharedBrains, later));
    observations_.push_back(observeOnMain<std::vector<CalendarEvent>>(*this, model.calendarEvents, later));
    observations_.push_back(
        observeOnMain<WindowSection>(*this, model.windowSection, [this](const WindowSection&) { showSelection(); }));
    // New tiles show 0 and no selection, so both are brought up to date once here.
    recount();
    showSelection();
}

SectionTile& SectionTiles::tile(WindowSection::Kind kind) const {
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].kind == kind) return *tiles_[i];
    }
    // A kind with no tile gets the first one, so the reference is always valid; the four kinds
    // recount() asks for are all in the table.
    return *tiles_[0];
}

// Two rows and the gap between them. The width plays no part, as titles are elided rather than
// wrapped, and one tile can speak for all because they share their fonts.
int SectionTiles::heightForWidth(int /*width*/) const { return 2 * tiles_[0]->sizeHint().height() + spacing; }

// Several fields change in one store of the catalog: count once, after them.
void SectionTiles::scheduleRecount() {
    if (recountPending_) return;
    recountPending_ = true;
    callSoon(*this, [this] {
        // Cleared before counting, so a change that arrives during the count can schedule another.
        recountPending_ = false;
        recount();
    });
}

void SectionTiles::recount() {
    // The calendar is fetched anew each time rather than kept, so the count uses the one current
    // at that moment.
    counts_ = sectionCounts(model_, model_.runtime().clock().nowMillis(), time::Calendar::current());
    tile(WindowSection::Kind::today).setCount(counts_.today);
    tile(WindowSection::Kind::todos).setCount(counts_.todos);
    tile(WindowSection::Kind::stream).setCount(counts_.stream);
    tile(WindowSection::Kind::awaits).setCount(counts_.awaits);
}

void SectionTiles::showSelection() {
    const WindowSection& shown = model_.windowSection.get();
    // Sets all four, so the tile shown before loses its highlight in the same pass; a section that
    // equals none of them leaves all unselected.
    for (std::size_t i = 0; i < specs.size(); ++i) tiles_[i]->setSelected(shown == WindowSection::of(specs[i].kind));
}

}  // namespace vevu
