// A person's awaits on the person page: which awaits it lists and in what
// order, the heading's first name, and that nothing shows without one.
#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitCard.hpp"
#include "Vevu/screens/awaits/AwaitRow.hpp"
#include "Vevu/screens/awaits/PersonAwaits.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace {

using fixtures::localMs;

class PersonAwaitsTest : public fixtures::AwaitScreenTest {
protected:
    PersonAwaits& shown(const VaultPerson& person) {
        host_ = std::make_unique<QWidget>();
        view_ = new PersonAwaits(model(), person, host_.get());
        host_->resize(420, 700);
        host_->show();
        settle();
        return *view_;
    }
    [[nodiscard]] std::vector<std::string> cardIds() const {
        std::vector<std::string> ids;
        for (const AwaitCard* card : view_->cards()) ids.push_back(card->todo().id);
        return ids;
    }

    std::unique_ptr<QWidget> host_;
    PersonAwaits* view_ = nullptr;
};

TEST(PersonAwaitsFirstName, IsTheFirstWordAfterTheSpacesOrTheWholeName) {
    struct Case {
        std::string name;
        std::string first;
    };
    // Leading spaces and tabs are skipped and the word ends at the next space, but a leading line
    // end belongs to the word: "\nBo Diaz" gives "\nBo". A name of spaces alone has no word and
    // comes back whole.
    for (const Case& c : {Case{"Mia Chen", "Mia"}, Case{"   Mia  Chen ", "Mia"}, Case{"\tAnn Lee", "Ann"},
                          Case{"Cher", "Cher"}, Case{"   ", "   "}, Case{"", ""}, Case{"\nBo Diaz", "\nBo"}}) {
        EXPECT_EQ(PersonAwaits::firstName(c.name), c.first) << "\"" << c.name << "\"";
    }
}

TEST_F(PersonAwaitsTest, ListsTheActiveAwaitsOnThePersonInCheckOnOrderUnderACountedHeading) {
    const VaultPerson mia = seedPerson("  Mia Chen");
    const VaultPerson bo = seedPerson("Bo Diaz");
    // Mia is second in this await's people, and it still counts as hers.
    const Todo later = seedWaiting("Deck", now() + 3 * dayMs, {bo.id, mia.id});
    const Todo first = seedWaiting("Contract", now() - dayMs, {mia.id});
    const Todo undated = seedWaiting("Photos", std::nullopt, {mia.id});
    // This one is on Bo alone and the next is already done, so neither is listed and the count
    // stays at 3.
    seedWaiting("Keys", now() - dayMs, {bo.id});
    seedEnded("Slides", TodoStatus::done(), {mia.id});
    PersonAwaits& view = shown(mia);

    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.heading().titleLabel().text(), QStringLiteral("Waiting on Mia"));
    EXPECT_EQ(view.heading().detailLabel().text(), QStringLiteral("3"));
    // A day overdue comes before three days ahead, and an await without a check-on date goes last.
    EXPECT_EQ(cardIds(), (std::vector<std::string>{first.id, later.id, undated.id}));

    AwaitCard* kept = view.cards().front();
    (void)runtime().run(model().changeAwait(first.id, &AppModel::awaitGotIt));
    // An await that was got is no longer active, so its card goes and the count drops from 3 to 2
    // in the view already shown.
    settle();
    EXPECT_EQ(cardIds(), (std::vector<std::string>{later.id, undated.id}));
    EXPECT_EQ(view.heading().detailLabel().text(), QStringLiteral("2"));
    (void)kept;
}

TEST_F(PersonAwaitsTest, APersonWithoutActiveAwaitsShowsNothingUntilOneStarts) {
    const VaultPerson mia = seedPerson("Mia Chen");
    seedEnded("Slides", TodoStatus::done(), {mia.id});
    PersonAwaits& view = shown(mia);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(view.cards().empty());

    // Seeded after the view was built: it has to follow the model while hidden, or it would never
    // come back.
    seedWaiting("Contract", now() + dayMs, {mia.id});
    settle();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.cards().size(), 1u);
}

TEST_F(PersonAwaitsTest, TheCardsFollowTheMinuteAndARenameFollowsTheHeading) {
    // One minute before midnight, so that the single minute advanced below changes the calendar
    // day.
    advanceTo(localMs(2026, 12, 14, 23, 59, -5));
    const VaultPerson mia = seedPerson("Mia Chen");
    seedWaiting("Contract", localMs(2026, 12, 15, 10, 0, -5), {mia.id});
    PersonAwaits& view = shown(mia);
    ASSERT_EQ(view.cards().size(), 1u);
    AwaitCard* card = view.cards().front();
    EXPECT_EQ(card->row().line().text(), QStringLiteral("Waiting on Mia · 2 days"));
    advance(std::chrono::minutes(1));
    // The same card object must still be there: the turn of the minute updates its text in place
    // instead of building a new card.
    EXPECT_EQ(view.cards().front(), card);
    EXPECT_EQ(card->row().line().text(), QStringLiteral("Waiting on Mia · 3 days"));

    // The copy keeps Mia's id and changes only the name. The view was built from the old
    // VaultPerson, so the heading must read the name from the model's list.
    VaultPerson renamed = mia;
    renamed.name = "Mira Chen";
    std::vector<VaultPerson> people = model().people.get();
    people.front() = renamed;
    model().people.set(people);
    settle();
    EXPECT_EQ(view.heading().titleLabel().text(), QStringLiteral("Waiting on Mira"));
}

}  // namespace
}  // namespace vevu
