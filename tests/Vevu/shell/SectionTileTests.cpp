// The section titles and the four section tiles: counts from the model,
// the Awaits count moving at a turn of the minute with no model change,
// and which tile is selected.
#include <QTest>

#include "SidebarTestsFixture.hpp"
#include "Vevu/shell/sidebar/MinuteTicker.hpp"
#include "Vevu/shell/sidebar/SectionTile.hpp"
#include "Vevu/shell/sidebar/SectionTiles.hpp"
#include "Vevu/shell/sidebar/WindowSectionTitle.hpp"
#include "support/BrainFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TagFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using Kind = WindowSection::Kind;

// Sets records and a clock in the model and reads the counts, titles and selection that the
// section tiles derive from them. The tiles are built on the first call of tiles(), so a test can
// prepare the model and the clock beforehand. After that they follow the model, and the Awaits
// count follows the clock as well; settle() lets pending updates arrive before a check. Clicking a
// tile goes the other way and sets the model's window section, from which the selection is read
// back.
class SectionTilesTest : public fixtures::SidebarTest {
protected:
    // Built once per test and then reused. The height is asked for the fixed width of 230, and the
    // tiles are shown and settled before anyone reads them.
    SectionTiles& tiles() {
        if (!tiles_) {
            tiles_ = std::make_unique<SectionTiles>(*model);
            tiles_->resize(230, tiles_->heightForWidth(230));
            tiles_->show();
            settle();
        }
        return *tiles_;
    }
    [[nodiscard]] std::size_t count(Kind kind) { return tiles().tile(kind).count(); }

    // One day in milliseconds: 24 * 60 * 60 * 1000.
    static constexpr double dayMs = 86'400'000;
    std::unique_ptr<SectionTiles> tiles_;
};

// An id that is found gives the record's own name, with "#" before a tag, while an unknown id
// gives a general word for its kind. The shared case covers just the fallback.
TEST_F(SectionTilesTest, TitlesNameTheRecordOrFallBackWhenItIsGone) {
    model->brains.set({fixtures::brainNamed("b1", "Work")});
    model->tags.set({fixtures::vault::tagNamed("t1", "ideas")});
    model->people.set({fixtures::personNamed("p1", "Ana")});
    const struct {
        WindowSection section;
        std::string title;
    } cases[] = {
        {WindowSection::of(Kind::today), "Today"},
        {WindowSection::of(Kind::todos), "Todos"},
        {WindowSection::of(Kind::awaits), "Awaits"},
        {WindowSection::of(Kind::stream), "Stream"},
        {WindowSection::of(Kind::archived), "Archived"},
        {WindowSection::of(Kind::people), "People"},
        {WindowSection::of(Kind::brain, "b1"), "Work"},
        {WindowSection::of(Kind::brain, "gone"), "Brain"},
        {WindowSection::of(Kind::tag, "t1"), "#ideas"},
        {WindowSection::of(Kind::tag, "gone"), "Tag"},
        {WindowSection::of(Kind::person, "p1"), "Ana"},
        {WindowSection::of(Kind::person, "gone"), "Person"},
        {WindowSection::of(Kind::shared, "gone"), "Shared brain"},
    };
    for (const auto& [section, title] : cases) EXPECT_EQ(windowSectionTitle(section, *model), title) << title;
}

TEST_F(SectionTilesTest, AnEmptyVaultShowsFourTilesAtZero) {
    std::vector<std::string> titles;
    for (const SectionTile* tile : tiles().tiles()) {
        titles.push_back(tile->title().toStdString());
        EXPECT_EQ(tile->count(), 0u);
        // The accessible name carries the count even when it is zero, as in "Today, 0".
        EXPECT_EQ(tile->accessibleFacts().name, tile->title() + QStringLiteral(", 0"));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Today", "Todos", "Stream", "Awaits"}));
}

TEST_F(SectionTilesTest, TodayCountsOpenTodosDueByTodayAndTodosCountsOpenAndProposed) {
    const double now = nowAtStart;
    const auto dated = [](std::string id, std::optional<double> due, TodoStatus status = TodoStatus::open()) {
        Todo todo = fixtures::openTodoMadeAt(1000, std::move(id));
        todo.dueAt = due;
        todo.status = status;
        return todo;
    };
    model->todos.set({
        dated("today", now + 3'600'000),
        dated("overdue", now - 2 * dayMs),
        dated("upcoming", now + 3 * dayMs),
        dated("undated", std::nullopt),
        dated("proposed-today", now, TodoStatus::proposed()),
        dated("done-today", now, TodoStatus::done()),
    });
    settle();
    EXPECT_EQ(count(Kind::today), 2u) << "today and overdue";
    EXPECT_EQ(count(Kind::todos), 5u) << "four open and one proposed; not the done one";
}

TEST_F(SectionTilesTest, StreamCountsLiveNotesAndLiveSharedOnes) {
    Note archived = fixtures::noteIn("n3", "brain-inbox");
    archived.archivedAt = 5;
    // Two live notes in different brains and one from the shared brain make three; the archived
    // note is left out.
    model->notes.set({fixtures::noteIn("n1", "brain-inbox"), fixtures::noteIn("n2", "b1"), archived});
    SharedBrainContents shared;
    shared.id = "s1";
    shared.notes = {fixtures::noteIn("s-n1", "brain-s1")};
    model->sharedBrains.set({shared});
    EXPECT_EQ(count(Kind::stream), 3u);
}

TEST_F(SectionTilesTest, AnAwaitComingDueRaisesItsTileAtTheTurnOfTheDayWithoutAModelChange) {
    // 23:59:30 in New York; the await is to be checked on tomorrow morning.
    parts.rt.clock.setWallMillis(fixtures::localMs(2026, 12, 16, 23, 59, -5, 30));
    Todo await = fixtures::openTodoMadeAt(1000, "a1", "Contract back");
    await.kind = std::string(Todo::awaitKind);
    await.status = TodoStatus::waiting();
    await.waitingSince = 1000;
    // The follow-up is at 09:00, yet the await counts from midnight on, so the day decides and not
    // the hour.
    await.followUpAt = fixtures::localMs(2026, 12, 17, 9, 0, -5);
    model->todos.set({await});
    // This first read also builds the tiles, so they are already watching the clock when it moves.
    EXPECT_EQ(count(Kind::awaits), 0u);

    int changes = 0;
    (void)model->todos.observe([&](const auto&) { ++changes; });
    // From 23:59:30 this reaches 23:59:59.999, still the old day; the last millisecond then lands
    // exactly on midnight.
    parts.rt.advance(29.999);
    settle();
    EXPECT_EQ(count(Kind::awaits), 0u);
    parts.rt.advance(0.001);
    settle();
    EXPECT_EQ(count(Kind::awaits), 1u) << "the minute's tick counted again";
    EXPECT_EQ(changes, 0);
}

TEST_F(SectionTilesTest, ATileSelectsItsSectionAndOnlyItsOwnSectionSelectsIt) {
    SectionTile& today = tiles().tile(Kind::today);
    EXPECT_TRUE(tiles().tile(Kind::stream).selected()) << "the model starts on the stream";

    QTest::mouseClick(&today, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->windowSection.get(), WindowSection::of(Kind::today));
    EXPECT_TRUE(today.selected());
    // A second click must not work as a toggle.
    QTest::mouseClick(&today, Qt::LeftButton);
    settle();
    EXPECT_TRUE(today.selected()) << "clicking the shown tile keeps it selected";
    EXPECT_TRUE(today.accessibleFacts().selected);

    // A brain's section belongs to none of the four tiles, so the earlier selection has to go as
    // well.
    model->setWindowSection(WindowSection::of(Kind::brain, "brain-inbox"));
    settle();
    for (const SectionTile* tile : tiles().tiles()) EXPECT_FALSE(tile->selected()) << tile->title().toStdString();
}

}  // namespace
}  // namespace vevu
