// The people column through real widgets over an open vault: the empty
// states, the search field, the cards' order and counts, the add field's
// answers, selection mode with the sets it hands to Merge and Delete, the
// delete question, the keyboard, and the column under a locked vault, a
// service that is down and a vault of very long names.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/people/PersonMergeSheet.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/people/PeopleScreenTest.hpp"

namespace vevu {
namespace {

using Kind = WindowSection::Kind;

// Drives the people column as a user does, with clicks, keys and typed text sent to live widgets,
// and then checks what the widgets show against what the model and the window section hold. The
// column tests seed their people first and take the column afterwards, so it starts from a known
// list. Adds, deletes and the closing of the merge sheet finish later than the click that starts
// them, so those results are awaited with waitFor, while settle lets the column follow a change of
// the model. Two tests go round the usual seeding: one loads a large snapshot in one step, and one
// compares the pixels of cards that stand alone.
class PeopleColumnTest : public fixtures::PeopleScreenTest {
protected:
    // The question's destructive button.
    QPushButton* deleteConfirmation() {
        // Null while no question is open, which the helper passes on to its caller instead of
        // touching the box.
        QMessageBox* box = column().deleteQuestion();
        if (box == nullptr) return nullptr;
        for (QAbstractButton* each : box->buttons()) {
            // Picked by role and not by its words, so a new wording of the button does not break
            // the tests.
            if (box->buttonRole(each) == QMessageBox::DestructiveRole) return dynamic_cast<QPushButton*>(each);
        }
        return nullptr;
    }
};

TEST_F(PeopleColumnTest, AnEmptyVaultSaysNoPeopleYetWithSelectDisabled) {
    PeopleColumn& people = column();
    EXPECT_TRUE(people.showsEmptyState());
    EXPECT_EQ(people.emptyState().titleLabel().text(), QStringLiteral("No people yet"));
    EXPECT_EQ(people.emptyState().descriptionLabel().text(),
              QStringLiteral("Add someone above, or mention them with @ in a vevu."));
    EXPECT_TRUE(people.selectButton().isVisible());
    // Select stays in view but is disabled, so the header keeps its button even with nobody to
    // select.
    EXPECT_FALSE(people.selectButton().isEnabled());
    // Each widget found becomes a failure of its own with its class name, so one run lists them
    // all.
    for (QWidget* unnamed : fixtures::unnamedInteractiveWidgets(people))
        ADD_FAILURE() << unnamed->metaObject()->className();
}

TEST_F(PeopleColumnTest, TheSearchFieldFiltersByNameCompanyAndAddressAndSaysWhenNothingMatches) {
    const VaultPerson mia = seedPerson("Mia Chen", {"mia@harbour.example"});
    // Bo can match "harbour" only through the company, as Mia can only through the address, so the
    // search below proves both fields at once.
    VaultPerson bo = VaultPerson::make({.id = "person-bo", .name = "Bo Dahl", .company = "Harbour Lab"});
    bo.phones = {LabeledContact{.id = "contact-phone", .value = "555 0101", .label = "mobile"}};
    // The word stands in the notes alone. Searching for it must find nobody, which shows that
    // notes stay out of the search.
    bo.notes = "zebra";
    seedPerson(bo);
    // The small first letter is deliberate: a plain byte order would put "al Berg" behind "Mia
    // Chen", while the order by name expects it first.
    const VaultPerson al = seedPerson("al Berg");
    PeopleColumn& people = column();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{al.id, bo.id, mia.id}));

    typeInto(&people.searchField(), QStringLiteral("HARBOUR"));
    EXPECT_EQ(shownIds(), (std::vector<std::string>{bo.id, mia.id}));

    people.searchField().clear();
    typeInto(&people.searchField(), QStringLiteral("zebra"));
    EXPECT_TRUE(people.showsEmptyState());
    EXPECT_EQ(people.emptyState().titleLabel().text(), QStringLiteral("Nothing matches"));
    EXPECT_EQ(people.emptyState().descriptionLabel().text(), QStringLiteral("Try another name, company or email."));
    // Select depends on there being people at all, not on how many the search shows.
    EXPECT_TRUE(people.selectButton().isEnabled());

    // Clearing the field shows everyone again.
    people.searchField().selectAll();
    // With the whole text selected one Backspace empties the field, so the change arrives through
    // the keyboard and not through clear().
    QTest::keyClick(&people.searchField(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(shownIds().size(), 3U);
}

TEST_F(PeopleColumnTest, CardsShowTheNameTheSecondLineAndTheCountOfThoughts) {
    const VaultPerson mia = seedPerson(
        VaultPerson::make({.id = "person-mia", .name = "Mia Chen", .company = "Acme", .emails = {"mia@x.org"}}));
    const VaultPerson bo = seedPerson("Bo Dahl");
    Note note = seeds().note("Lunch with Mia");
    // The tag on the note is what the count reads: one note naming Mia gives "1 vevu", and Bo,
    // whom no note names, gets "0 vevus".
    note.personIds = {mia.id};
    seedNote(note);
    PeopleColumn& people = column();
    PersonCard* miaCard = people.card(mia.id);
    PersonCard* boCard = people.card(bo.id);
    ASSERT_NE(miaCard, nullptr);
    ASSERT_NE(boCard, nullptr);
    EXPECT_EQ(miaCard->nameLabel().text(), QStringLiteral("Mia Chen"));
    // Company and address share the second line, joined by a middle dot.
    EXPECT_EQ(miaCard->detailLabel().text(), QStringLiteral("Acme \u00b7 mia@x.org"));
    EXPECT_EQ(miaCard->countLabel().text(), QStringLiteral("1 vevu"));
    EXPECT_EQ(boCard->countLabel().text(), QStringLiteral("0 vevus"));
    // Bo has neither company nor address, so the line is hidden outright. isHidden() asks about
    // the label itself; isVisible() would also be false if only a parent were hidden.
    EXPECT_TRUE(boCard->detailLabel().isHidden());

    const fixtures::AccessibleReading reading = readingOf(*miaCard);
    EXPECT_EQ(reading.name, QStringLiteral("Mia Chen, 1 vevu"));
    EXPECT_EQ(reading.role, QAccessible::Button);
    // A card can be checked only in selection mode; here it reads as a plain button.
    EXPECT_FALSE(reading.state.checkable);
}

TEST_F(PeopleColumnTest, ReturnInAnEmptyAddFieldAsksTheModelAndShowsItsAnswer) {
    PeopleColumn& people = column();
    EXPECT_FALSE(people.addButton().isEnabled());
    typeInto(&people.addField(), QStringLiteral("   "));
    EXPECT_FALSE(people.addButton().isEnabled());
    // Return goes to the model even though the button is disabled, so the user gets a reason
    // instead of silence.
    press(&people.addField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return people.problemLabel().isVisible(); }));
    EXPECT_EQ(people.problemLabel().text(), QStringLiteral("A person needs a name."));
    // A refused text stays exactly as typed, blanks included, so it can be corrected.
    EXPECT_EQ(people.addField().text(), QStringLiteral("   "));
    EXPECT_TRUE(model().people->empty());
}

TEST_F(PeopleColumnTest, ASuccessfulAddEmptiesTheFieldClearsTheProblemAndOpensTheNewPage) {
    PeopleColumn& people = column();
    // Provokes a problem first, so that the successful add below has one to clear.
    press(&people.addField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return people.problemLabel().isVisible(); }));

    typeInto(&people.addField(), QStringLiteral("Lena Park"));
    EXPECT_TRUE(people.addButton().isEnabled());
    click(&people.addButton());
    ASSERT_TRUE(waitFor([&] { return model().people->size() == 1; }));
    // A copy, so the id and name stay valid if the model replaces its list while the test waits.
    const VaultPerson made = model().people->front();
    EXPECT_EQ(made.name, "Lena Park");
    ASSERT_TRUE(waitFor([&] { return inSection(Kind::person, made.id); }));
    // The page may open before the column has caught up, so its pending work runs before the field
    // and the problem are read.
    settle();
    EXPECT_TRUE(people.addField().text().isEmpty());
    EXPECT_FALSE(people.problemLabel().isVisible());
}

TEST_F(PeopleColumnTest, AddingTheAddressOfAKnownPersonOpensTheirPageAndMakesNobody) {
    PeopleColumn& people = column();
    typeInto(&people.addField(), QStringLiteral("mia@example.com"));
    press(&people.addField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model().people->size() == 1; }));
    const std::string id = model().people->front().id;
    ASSERT_TRUE(waitFor([&] { return inSection(Kind::person, id); }));

    // Leaves the page again. Without this the wait below would pass at once on the section left by
    // the first add.
    model().setWindowSection(WindowSection::of(Kind::people));
    // Blanks around the address and capitals in it must still lead to the same person.
    typeInto(&people.addField(), QStringLiteral("  MIA@example.com "));
    press(&people.addField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return inSection(Kind::person, id); }));
    EXPECT_EQ(model().people->size(), 1U);
    // The name was made from the part before the @ in the first add, and the second add leaves it
    // alone.
    EXPECT_EQ(model().people->front().name, "mia");
}

TEST_F(PeopleColumnTest, SelectModeMakesCheckableCardsThatToggleAndNeverOpenThePage) {
    const VaultPerson al = seedPerson("Al Berg");
    const VaultPerson bo = seedPerson("Bo Dahl");
    PeopleColumn& people = column();
    click(&people.selectButton());
    EXPECT_FALSE(people.selectButton().isVisible());
    EXPECT_TRUE(people.mergeButton().isVisible());
    EXPECT_TRUE(people.doneButton().isVisible());
    // The label counts from zero, and with nothing ticked both Merge and Delete are disabled.
    EXPECT_EQ(people.mergeButton().text(), QStringLiteral("Merge 0"));
    EXPECT_FALSE(people.mergeButton().isEnabled());
    EXPECT_FALSE(people.deleteButton().isEnabled());

    PersonCard* card = people.card(al.id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->markSymbol(), QStringLiteral("circle"));
    EXPECT_TRUE(readingOf(*card).state.checkable);
    EXPECT_FALSE(readingOf(*card).state.checked);
    click(card);
    // The card is asked for by id again after the click, so the check reads whichever widget shows
    // Al now.
    EXPECT_EQ(people.card(al.id)->markSymbol(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_TRUE(readingOf(*people.card(al.id)).state.checked);
    EXPECT_EQ(people.mergeButton().text(), QStringLiteral("Merge 1"));
    // One tick is enough for Delete, but Merge needs two people.
    EXPECT_FALSE(people.mergeButton().isEnabled());
    EXPECT_EQ(people.deleteButton().text(), QStringLiteral("Delete 1"));
    EXPECT_TRUE(people.deleteButton().isEnabled());
    // The window is still where it started, so the click ticked the card and opened nothing.
    EXPECT_TRUE(inSection(Kind::stream));

    // Space toggles the focused card as a click does.
    people.card(bo.id)->setFocus();
    press(people.card(bo.id), Qt::Key_Space);
    EXPECT_EQ(people.mergeButton().text(), QStringLiteral("Merge 2"));
    EXPECT_TRUE(people.mergeButton().isEnabled());

    click(people.card(al.id));
    // A second click takes the tick off again, which leaves Bo alone in the set.
    EXPECT_EQ(people.state().selection, (std::set<std::string>{bo.id}));

    click(&people.doneButton());
    // Done ends the mode and drops the selection too, so the next round of selecting starts empty.
    EXPECT_TRUE(people.state().selection.empty());
    EXPECT_TRUE(people.selectButton().isVisible());
    EXPECT_TRUE(people.card(al.id)->markSymbol().isEmpty());
    EXPECT_FALSE(readingOf(*people.card(al.id)).state.checkable);
}

TEST_F(PeopleColumnTest, OutsideSelectModeAClickReturnAndTheArrowsOpenPages) {
    const VaultPerson al = seedPerson("Al Berg");
    const VaultPerson bo = seedPerson("Bo Dahl");
    PeopleColumn& people = column();
    click(people.card(al.id));
    EXPECT_TRUE(inSection(Kind::person, al.id));

    // Returns to the list so the page opened next can only come from the keyboard.
    model().setWindowSection(WindowSection::of(Kind::people));
    people.card(al.id)->setFocus();
    // The arrow moves the focus and opens nothing; it is Return on the focused card that opens the
    // page.
    press(people.card(al.id), Qt::Key_Down);
    ASSERT_TRUE(people.card(bo.id)->hasFocus());
    press(people.card(bo.id), Qt::Key_Return);
    EXPECT_TRUE(inSection(Kind::person, bo.id));
    press(people.card(bo.id), Qt::Key_Up);
    EXPECT_TRUE(people.card(al.id)->hasFocus());
}

TEST_F(PeopleColumnTest, AHiddenSelectedPersonCountsAndIsDeletedButIsNotHandedToMerge) {
    const VaultPerson al = seedPerson(VaultPerson::make({.id = "person-al", .name = "Al Berg", .company = "Acme"}));
    const VaultPerson bo = seedPerson(VaultPerson::make({.id = "person-bo", .name = "Bo Dahl", .company = "Acme"}));
    const VaultPerson cy = seedPerson(VaultPerson::make({.id = "person-cy", .name = "Cy Tran", .company = "Globex"}));
    const VaultPerson di = seedPerson("Di Eng");
    PeopleColumn& people = column();
    click(&people.selectButton());
    for (const VaultPerson* each : {&al, &bo, &cy}) click(people.card(each->id));
    // Typed after the ticking, the filter hides Cy, who works at Globex, while Cy stays selected.
    typeInto(&people.searchField(), QStringLiteral("acme"));
    // The label counts the whole selection, hidden people included, so it says 3 although the
    // sheet below receives 2.
    EXPECT_EQ(people.mergeButton().text(), QStringLiteral("Merge 3"));

    click(&people.mergeButton());
    PersonMergeSheet* sheet = people.mergeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->people().size(), 2U);
    EXPECT_EQ(sheet->people()[0].id, al.id);
    EXPECT_EQ(sheet->people()[1].id, bo.id);
    EXPECT_EQ(sheet->titleLabel().text(), QStringLiteral("Merge 2 people"));
    // The first of the people handed over starts out as the one who is kept.
    EXPECT_EQ(sheet->keeperId(), al.id);
    // Closing the sheet otherwise keeps the mode and the selection.
    click(&sheet->cancelButton());
    // The sheet goes away after the click has returned, so its end is awaited before the state is
    // read.
    ASSERT_TRUE(waitFor([&] { return people.mergeSheet() == nullptr; }));
    EXPECT_EQ(people.state().selection.size(), 3U);
    EXPECT_TRUE(people.state().selecting);

    click(&people.deleteButton());
    QMessageBox* question = people.deleteQuestion();
    ASSERT_NE(question, nullptr);
    // Delete works on the full selection: Cy, hidden by the search, is the third person in the
    // question.
    EXPECT_EQ(question->text(), QStringLiteral("Delete 3 people?"));
    EXPECT_EQ(question->informativeText(),
              QStringLiteral("They come off every thought that tags them. Thoughts stay."));
    click(deleteConfirmation());
    ASSERT_TRUE(waitFor([&] { return model().people->size() == 1; }));
    EXPECT_EQ(model().people->front().id, di.id);
    // The mode ends only once the delete has gone through, which may be after the people have left
    // the model.
    ASSERT_TRUE(waitFor([&] { return !people.state().selecting; }));
    EXPECT_TRUE(people.state().selection.empty());
    EXPECT_FALSE(people.problemLabel().isVisible());
}

TEST_F(PeopleColumnTest, DeletingThePersonWhosePageIsOpenGoesBackToTheList) {
    const VaultPerson al = seedPerson("Al Berg");
    const VaultPerson bo = seedPerson("Bo Dahl");
    const VaultPerson cy = seedPerson("Cy Tran");
    struct Case {
        std::string deleted;
        std::string openPage;
        bool backToList;
    };
    // Al is deleted while his own page is open, so the window must return to the list. Bo is
    // deleted while Cy's page is open, so that page must stay.
    const std::vector<Case> table{{al.id, al.id, true}, {bo.id, cy.id, false}};
    PeopleColumn& people = column();
    for (const Case& c : table) {
        click(&people.selectButton());
        click(people.card(c.deleted));
        click(&people.deleteButton());
        ASSERT_NE(people.deleteQuestion(), nullptr);
        EXPECT_EQ(people.deleteQuestion()->text(), QStringLiteral("Delete this person?"));
        // The window moved to a page while the question was open.
        model().setWindowSection(WindowSection::of(Kind::person, c.openPage));
        click(deleteConfirmation());
        // Waiting for the mode to end also prepares the next round, which needs the Select button
        // back.
        ASSERT_TRUE(waitFor([&] { return !people.state().selecting; }));
        // The two checks are opposites, so a window that ended up in some third section fails one
        // of them.
        EXPECT_EQ(inSection(Kind::people), c.backToList) << c.openPage;
        EXPECT_EQ(inSection(Kind::person, c.openPage), !c.backToList) << c.openPage;
    }
    ASSERT_EQ(model().people->size(), 1U);
    EXPECT_EQ(model().people->front().id, cy.id);
}

TEST_F(PeopleColumnTest, APersonDeletedOnAnotherDeviceDropsOutOfTheSelection) {
    const VaultPerson al = seedPerson("Al Berg");
    const VaultPerson bo = seedPerson("Bo Dahl");
    const VaultPerson cy = seedPerson("Cy Tran");
    PeopleColumn& people = column();
    click(&people.selectButton());
    for (const VaultPerson* each : {&al, &bo, &cy}) click(people.card(each->id));
    EXPECT_EQ(people.deleteButton().text(), QStringLiteral("Delete 3"));

    // Another device's delete arrives as a new people list.
    std::vector<VaultPerson> left = model().people.get();
    // Works on a copy of the list; the column learns of the change only when the whole list is
    // set.
    std::erase_if(left, [&](const VaultPerson& person) { return person.id == bo.id; });
    model().people.set(left);
    settle();
    // Bo's id leaves the selection itself and not just the labels, so a later merge or delete
    // cannot name someone who is gone.
    EXPECT_EQ(people.state().selection, (std::set<std::string>{al.id, cy.id}));
    EXPECT_EQ(people.deleteButton().text(), QStringLiteral("Delete 2"));
    EXPECT_EQ(people.mergeButton().text(), QStringLiteral("Merge 2"));
}

TEST_F(PeopleColumnTest, CardsBoundBeforeTheColumnFollowsAChangeShowTheirOwnPerson) {
    // Numbers from 100 to 139 all have three digits, so the order by name is the order of seeding.
    for (int i = 0; i < 40; ++i) seedPerson("Person " + std::to_string(100 + i));
    PeopleColumn& people = column();
    ASSERT_EQ(people.list().count(), 40U);
    // Another device removes the first thirty; before the column follows on
    // its next turn, a scroll shows cards of rows derived before.
    std::vector<VaultPerson> left = model().people.get();
    // Ten people remain. A row derived earlier may hold a position such as 35, which now lies past
    // the end of the list.
    left.erase(left.begin(), left.begin() + 30);
    model().people.set(left);
    // Scrolling to the far end, with no settle in between, makes the list bind cards for the old
    // rows against the new people.
    people.list().setScrollOffset(people.list().contentHeight());
    people.list().relayout();
    for (const std::string& key : people.list().liveKeys()) {
        const PersonCard* card = people.card(key);
        ASSERT_NE(card, nullptr);
        // A card may be blank until the column catches up, but it must not show one person under
        // another's key.
        EXPECT_TRUE(card->personId() == key || card->personId().empty()) << key << " shows " << card->personId();
    }
    settle();
    EXPECT_EQ(people.list().count(), 10U);
}

TEST_F(PeopleColumnTest, WhileLockedTheModelRefusesTheAddAndTheColumnKeepsTheText) {
    seedPerson("Al Berg");
    PeopleColumn& people = column();
    model().lockVault();
    settle();
    // Typing still works under the lock; it is the model that refuses the add, and the column only
    // shows its answer.
    typeInto(&people.addField(), QStringLiteral("Lena Park"));
    press(&people.addField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return people.problemLabel().isVisible(); }));
    EXPECT_EQ(people.problemLabel().text(), QStringLiteral("Unlock your vault first."));
    EXPECT_EQ(people.addField().text(), QStringLiteral("Lena Park"));
    EXPECT_TRUE(inSection(Kind::stream));
}

TEST_F(PeopleColumnTest, TwoThousandPeopleWithVeryLongNamesListSearchAndStayShort) {
    // The people go into one snapshot that is loaded once, instead of being seeded one at a time.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    // Dereferencing needs a key to be present, so this must run while the vault is open.
    const crypto::SymmetricKey key = *model().dek.get();
    for (int i = 0; i < 2000; ++i) {
        // Counting from 10000 keeps each number at five digits, so the order by name follows i and
        // person-long-0 comes first.
        const std::string stem = "p" + std::to_string(10000 + i) + " ";
        std::string name;
        while (name.size() < 10000) name += stem;
        // The stem has 7 characters, so the loop stops at 10003 and the name is cut back to
        // exactly 10000.
        name.resize(10000);
        VaultPerson person = VaultPerson::make({.id = "person-long-" + std::to_string(i), .name = name});
        person.createdAt = person.updatedAt = mondayMorning - 60'000;
        fixtures::seeds::addPerson(snapshot, person, key);
    }
    model().remoteSnapshot.set(std::move(snapshot));
    model().loadCatalog();
    ASSERT_EQ(model().people->size(), 2000U);

    PeopleColumn& people = column();
    EXPECT_EQ(people.list().count(), 2000U);
    EXPECT_EQ(shownIds().front(), "person-long-0");
    PersonCard* first = people.card("person-long-0");
    ASSERT_NE(first, nullptr);
    // The name wraps to no more than nameLines lines, which is what keeps the card low despite
    // 10000 characters.
    EXPECT_LE(first->nameLabel().visibleLines().size(), static_cast<qsizetype>(PersonCard::nameLines));
    EXPECT_LT(first->height(), 200);

    // Only the last person, i = 1999, carries "p11999 ". The capital P and the closing blank show
    // that case is ignored and the blank is kept, even in names this long.
    typeInto(&people.searchField(), QStringLiteral("P11999 "));
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"person-long-1999"}));
}

TEST_F(PeopleColumnTest, ACardsKeptGroundFollowsItsTickAndSize) {
    const VaultPerson lena = seedPerson(VaultPerson::make({.id = "person-lena", .name = "Lena Park"}));
    // The card stands outside any column, so nothing but this test changes its person, tick or
    // size.
    PersonCard card(model());
    const auto look = [&card, &lena](bool ticked) {
        card.setPerson(lena, 3, ticked, {});
        // A focused card could be drawn differently, so the focus is cleared before each picture
        // and only the tick can make two pictures differ.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        return card.grab().toImage();
    };
    card.resize(400, card.heightForWidth(400));
    card.show();
    const QImage unticked = look(false);
    EXPECT_NE(look(true), unticked) << "the selected ground and border are drawn";
    // Going back must give the very same pixels, so nothing of the ticked look may linger.
    EXPECT_EQ(look(false), unticked) << "and dropped again";

    // Width and height both change, so a ground kept from the old size would show in the picture.
    card.resize(320, card.height() + 20);
    const QImage resized = look(false);
    // This card has not been drawn at another size, which makes its picture the measure for the
    // resized one.
    PersonCard fresh(model());
    fresh.setPerson(lena, 3, false, {});
    fresh.resize(card.size());
    fresh.show();
    EXPECT_EQ(resized, fresh.grab().toImage()) << "a new size draws its own ground";
}

// The service is down for this suite alone.
class PeopleOfflineTest : public fixtures::PeopleScreenTest {};

TEST_F(PeopleOfflineTest, WithTheServiceDownAnAddIsFiledOnThisComputer) {
    PeopleColumn& people = column();
    // Stopped after the column is up, so the add alone meets the missing service.
    fake().stop();
    typeInto(&people.addField(), QStringLiteral("Lena Park"));
    press(&people.addField(), Qt::Key_Return);
    // The person reaches the model without the service, and the page opens just as it does online.
    ASSERT_TRUE(waitFor([&] { return model().people->size() == 1; }));
    EXPECT_EQ(model().people->front().name, "Lena Park");
    const std::string id = model().people->front().id;
    ASSERT_TRUE(waitFor([&] { return inSection(Kind::person, id); }));
    // Being offline is not reported as a problem, since the add did succeed here.
    EXPECT_FALSE(people.problemLabel().isVisible());
}

}  // namespace
}  // namespace vevu
