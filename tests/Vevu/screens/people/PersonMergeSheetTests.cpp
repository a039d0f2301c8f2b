// The merge sheet through real widgets over an open vault: its title and
// keeper, the keeper's change clearing the picks, a merge with and without
// picks, the page of a merged-away person moving to the keeper, a refused
// merge, and the keys.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/people/PersonMergeSheet.hpp"
#include "forms/PersonMergeForm.hpp"
#include "forms/RadioOption.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/people/PeopleScreenTest.hpp"

namespace vevu {
namespace {

using Kind = WindowSection::Kind;

// Two people are seeded whose companies differ, so every test has a conflict to pick from, and
// whose emails differ, so a merge has something to combine. A sheet is opened over them as the
// model holds them, driven by clicks and keys, and judged by the people left in the model, the
// window's section and the number of times the merged callback ran. A merge ends after the click
// returns, so its tests wait for the sheet to close, or for the problem line when it is refused.
class PersonMergeSheetTest : public fixtures::PeopleScreenTest {
protected:
    void SetUp() override {
        PeopleScreenTest::SetUp();
        ada_ = seedPerson(
            VaultPerson::make({.id = "person-ada", .name = "Ada", .company = "Acme", .emails = {"ada@acme.example"}}));
        lovelace_ = seedPerson(VaultPerson::make({.id = "person-lovelace",
                                                  .name = "Ada Lovelace",
                                                  .company = "Analytical",
                                                  .emails = {"ada@home.example"}}));
    }

    // The sheet was given the model, so it goes before the base class tears down. Deletions left
    // by deleteLater are then carried out by hand, as no event loop turns here to do it. Deleting
    // a null pointer is harmless when the sheet is already gone.
    void TearDown() override {
        delete sheet_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PeopleScreenTest::TearDown();
    }

    // The sheet over the two people, opened.
    PersonMergeSheet& open(std::vector<VaultPerson> people = {}) {
        // An empty list stands for both seeded people, read afresh from the model; the first one
        // becomes the keeper.
        if (people.empty()) people = {modelPerson(ada_.id), modelPerson(lovelace_.id)};
        sheet_ = new PersonMergeSheet(model(), std::move(people), [this] { ++mergedRuns_; });
        sheet_->open();
        settle();
        return *sheet_;
    }
    // Picks the option of this person in a question.
    void pick(const PersonMergeForm::Question& question, const std::string& personId) {
        // personIds and options run in parallel. With Lovelace second in personIds, the distance
        // from the start is 1 and options[1] is clicked.
        const auto at = std::ranges::find(question.personIds, personId);
        ASSERT_NE(at, question.personIds.end()) << personId;
        click(&question.options[static_cast<std::size_t>(at - question.personIds.begin())]->button());
    }
    // A closed sheet may be merely hidden or already destroyed. The null check comes first so that
    // a destroyed one is not asked whether it is visible.
    [[nodiscard]] bool closed() const { return sheet_.isNull() || !sheet_->isVisible(); }

    VaultPerson ada_;
    VaultPerson lovelace_;
    // Turns null by itself when the sheet is destroyed, which closed() and TearDown depend on.
    QPointer<PersonMergeSheet> sheet_;
    int mergedRuns_ = 0;
};

TEST_F(PersonMergeSheetTest, TwoPeopleOpenWithTheFirstKeptAndMergeEnabledOneLeavesMergeDisabled) {
    PersonMergeSheet& sheet = open();
    EXPECT_EQ(sheet.titleLabel().text(), QStringLiteral("Merge 2 people"));
    EXPECT_EQ(sheet.keeperId(), ada_.id);
    EXPECT_EQ(sheet.form().keeperId(), ada_.id);
    // The resolution holds only what was picked by hand; a field missing from it takes the
    // keeper's value.
    EXPECT_TRUE(sheet.resolution().empty());
    EXPECT_EQ(sheet.mergeButton().text(), QStringLiteral("Merge"));
    EXPECT_TRUE(sheet.mergeButton().isEnabled());
    EXPECT_FALSE(sheet.problemLabel().isVisible());
    EXPECT_EQ(sheet.size(), QSize(PersonMergeSheet::sheetWidth, PersonMergeSheet::sheetHeight));
    sheet.reject();
    settle();

    PersonMergeSheet& alone = open({modelPerson(ada_.id)});
    EXPECT_EQ(alone.titleLabel().text(), QStringLiteral("Merge 1 people"));
    EXPECT_FALSE(alone.mergeButton().isEnabled());
    // Return on the Cancel button means Merge, as the picked-value test shows. With Merge disabled
    // it must do nothing: neither merge nor close the sheet.
    press(&alone.cancelButton(), Qt::Key_Return);
    EXPECT_FALSE(closed());
    EXPECT_EQ(model().people->size(), 2U);
}

TEST_F(PersonMergeSheetTest, PickingAnotherKeeperForgetsThePicks) {
    PersonMergeSheet& sheet = open();
    pick(sheet.form().conflictQuestion(PersonMergeField::company), lovelace_.id);
    EXPECT_EQ(sheet.resolution().at(PersonMergeField::company), lovelace_.id);

    pick(sheet.form().keepQuestion(), lovelace_.id);
    EXPECT_EQ(sheet.keeperId(), lovelace_.id);
    // The sheet and its form each report a resolution, and both must forget the pick, or an old
    // choice could slip into a merge with the new keeper.
    EXPECT_TRUE(sheet.resolution().empty());
    EXPECT_TRUE(sheet.form().resolution().empty());
    // Every conflicting field shows the new keeper's value as chosen.
    for (const PersonMergeField field : sheet.form().conflictFields()) {
        const PersonMergeForm::Question& question = sheet.form().conflictQuestion(field);
        for (std::size_t i = 0; i < question.options.size(); ++i) {
            // The button is checked although the resolution is empty: it shows the default and
            // does not count as a pick.
            EXPECT_EQ(question.options[i]->button().isChecked(), question.personIds[i] == lovelace_.id);
        }
    }
}

TEST_F(PersonMergeSheetTest, MergingWithoutPicksKeepsTheKeepersValuesCombinesAddressesAndMovesTheOpenPage) {
    // The window stands on the person about to be merged away, whose page would be left without a
    // person.
    model().setWindowSection(WindowSection::of(Kind::person, lovelace_.id));
    PersonMergeSheet& sheet = open();
    click(&sheet.mergeButton());
    // Right after the click the merge may be running or done. sheet_ is tested before sheet.busy()
    // because the reference is not usable once the sheet is destroyed.
    EXPECT_TRUE(sheet_.isNull() || sheet.busy() || closed());
    ASSERT_TRUE(waitFor([&] { return closed(); }));
    ASSERT_EQ(model().people->size(), 1U);
    const VaultPerson& kept = model().people->front();
    EXPECT_EQ(kept.id, ada_.id);
    EXPECT_EQ(kept.name, "Ada");
    EXPECT_EQ(kept.company, std::optional<std::string>("Acme"));
    // Addresses are joined and not chosen between: the keeper's come first, then the other
    // person's.
    EXPECT_EQ(kept.emails(), (std::vector<std::string>{"ada@acme.example", "ada@home.example"}));
    EXPECT_EQ(mergedRuns_, 1);
    EXPECT_TRUE(model().windowSection.get() == WindowSection::of(Kind::person, ada_.id));
}

TEST_F(PersonMergeSheetTest, APickedValueWinsAndAnotherPagesSectionStays) {
    const VaultPerson other = seedPerson("Other");
    // A third person's page has no part in the merge, so the window must stay on it.
    model().setWindowSection(WindowSection::of(Kind::person, other.id));
    PersonMergeSheet& sheet = open();
    pick(sheet.form().conflictQuestion(PersonMergeField::company), lovelace_.id);
    // Return merges even with the focus on Cancel.
    press(&sheet.cancelButton(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return closed(); }));
    const VaultPerson kept = modelPerson(ada_.id);
    EXPECT_EQ(kept.company, std::optional<std::string>("Analytical"));
    // The names conflict too, but nothing was picked for them, so the keeper's stays while the
    // company changes.
    EXPECT_EQ(kept.name, "Ada");
    EXPECT_TRUE(model().windowSection.get() == WindowSection::of(Kind::person, other.id));
}

TEST_F(PersonMergeSheetTest, ARefusedMergeShowsTheSentenceAndKeepsTheSheetOpen) {
    PersonMergeSheet& sheet = open();
    pick(sheet.form().conflictQuestion(PersonMergeField::company), lovelace_.id);
    model().lockVault();
    click(&sheet.mergeButton());
    ASSERT_TRUE(waitFor([&] { return sheet.problemLabel().isVisible(); }));
    EXPECT_EQ(sheet.problemLabel().text(), QStringLiteral("Unlock your vault first."));
    EXPECT_FALSE(closed());
    // After a refusal the sheet is ready for another try, with the pick still in place, and the
    // callback has not run.
    EXPECT_FALSE(sheet.busy());
    EXPECT_TRUE(sheet.mergeButton().isEnabled());
    EXPECT_EQ(sheet.resolution().at(PersonMergeField::company), lovelace_.id);
    EXPECT_EQ(mergedRuns_, 0);
}

TEST_F(PersonMergeSheetTest, EscapeClosesWithoutMerging) {
    PersonMergeSheet& sheet = open();
    press(&sheet.mergeButton(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return closed(); }));
    // Settling after the close gives a merge started by mistake the time to show up in the model.
    settle();
    EXPECT_EQ(model().people->size(), 2U);
    EXPECT_EQ(mergedRuns_, 0);
}

}  // namespace
}  // namespace vevu
