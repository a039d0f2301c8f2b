// The links row of a thought: its shapes, its chips and crosses, one picker
// at a time, and owners that rebuild it from inside their callbacks.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CardFixtures.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PeoplePickerList.hpp"
#include "kit/PickerList.hpp"
#include "kit/PickerRow.hpp"
#include "kit/PlainText.hpp"
#include "kit/Popover.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/TagPickerList.hpp"
#include "kit/ThoughtLinksRow.hpp"
#include "kit/TokenChip.hpp"
#include "support/PersonFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

using fixtures::tagOf;

// Plans is a child of Work, so its chip shows the path "work/plans", while Home has no parent and
// shows as "home". Tests that name a tag by its id mean these three unless they set another pool.
const std::vector<Tag> workTags{tagOf("w", "Work"), tagOf("p", "Plans", "w"), tagOf("h", "Home")};
const std::vector<VaultPerson> linkPeople{fixtures::personNamed("ann", "Ann"), fixtures::personNamed("bo", "Bo")};

// Everything the row asked of its owner, in order.
struct Calls {
    std::vector<std::string> log;
    // Counts calls of the usage callback apart from the log, so tests can tell when the row asks
    // for tag usage without disturbing the order of acts.
    int usage = 0;
};

// Each action writes one line with its kind and id, such as "tag p off". Comparing the whole log
// then checks the order, the arguments and that nothing else was called. The lambdas hold a
// reference to the given Calls, not a copy.
ThoughtLinksRow::Actions recording(Calls& calls) {
    return {.openTag = [&calls](const Tag& t) { calls.log.push_back("open tag " + t.id); },
            .openPerson = [&calls](const VaultPerson& p) { calls.log.push_back("open person " + p.id); },
            .toggleTag = [&calls](const std::string& id,
                                  bool on) { calls.log.push_back("tag " + id + (on ? " on" : " off")); },
            .togglePerson = [&calls](const std::string& id,
                                     bool on) { calls.log.push_back("person " + id + (on ? " on" : " off")); },
            .createTag = [&calls](const std::string& text) { calls.log.push_back("create tag " + text); },
            .createPerson = [&calls](const std::string& name) { calls.log.push_back("create person " + name); }};
}

// Ids need not exist in the pool or among the people, which is how tests make links that don't
// resolve. The typed set holds tag ids and person ids together.
ThoughtLinks links(std::vector<std::string> tagIds, std::vector<std::string> personIds, bool editable, Calls& calls,
                   std::unordered_set<std::string> typed = {}) {
    return {.tagIds = std::move(tagIds),
            .personIds = std::move(personIds),
            .tagPool = workTags,
            .chipTags = std::nullopt,
            .people = linkPeople,
            .typed = std::move(typed),
            .usage =
                [&calls] {
                    ++calls.usage;
                    // Home has three uses and the other tags have none, which decides the order of
                    // unlinked tags in the tag picker.
                    return TagUsage{{"h", 3}};
                },
            .editable = editable};
}

class ThoughtLinksRowTest : public fixtures::WidgetTest {
protected:
    // The row in a shown, active window, between two other widgets.
    ThoughtLinksRow& place(ThoughtLinks values, ThoughtLinksRow::Actions actions) {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        above = new QWidget;
        above->setFixedHeight(10);
        column->addWidget(above);
        auto* row = new ThoughtLinksRow(std::move(values), std::move(actions));
        column->addWidget(row);
        below = new QWidget;
        below->setFixedHeight(10);
        column->addWidget(below);
        // Takes up the spare height of the 200-pixel window, so it isn't shared out among the
        // widgets above.
        column->addStretch();
        window->resize(320, 200);
        EXPECT_TRUE(fixtures::showAndWait(*window));
        // Key presses and popups depend on the active window, so it isn't enough that the window
        // is shown.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *row;
    }

    // Handling one event can post others, for example a layout request after a widget is hidden.
    // Further passes give those a turn before the test looks at the result.
    static void settle() {
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    }

    static std::vector<QString> chipNames(const ThoughtLinksRow& row) {
        std::vector<QString> names;
        for (const TokenChip* chip : row.chips()) names.push_back(chip->name());
        return names;
    }

    // Needs an editable row, since addButton gives null on a read-only one.
    static void clickAdd(ThoughtLinksRow& row, ThoughtPickerKind kind) {
        QTest::mouseClick(row.addButton(kind), Qt::LeftButton);
        settle();
    }

    std::unique_ptr<QWidget> window;
    QWidget* above = nullptr;
    QWidget* below = nullptr;
    Calls calls;
};

TEST_F(ThoughtLinksRowTest, NotEditableWithNothingThatResolvesTheRowTakesNoRoom) {
    // Neither id resolves, so a read-only row has nothing to show.
    ThoughtLinksRow& row = place(links({"gone"}, {"nobody"}, false, calls), recording(calls));
    EXPECT_FALSE(row.isVisible());
    // With the row hidden, the lower widget moves up to y = 10, right under the upper one. A row
    // that was merely empty but still laid out could leave a gap here.
    EXPECT_EQ(below->y(), above->height());
    // Links that resolve bring it back.
    row.setLinks(links({"h"}, {}, false, calls));
    settle();
    EXPECT_TRUE(row.isVisible());
    EXPECT_GT(below->y(), above->height());
}

TEST_F(ThoughtLinksRowTest, ReadOnlyRowsShowChipsOnlyAndChipsStillOpen) {
    // The ids "gone" and "nobody" are dropped without leaving a gap, so the chips are 0 for "p", 1
    // for "h" and 2 for "bo".
    ThoughtLinksRow& row = place(links({"p", "gone", "h"}, {"bo", "nobody"}, false, calls), recording(calls));
    EXPECT_EQ(chipNames(row),
              (std::vector<QString>{QStringLiteral("work/plans"), QStringLiteral("home"), QStringLiteral("Bo")}));
    for (const TokenChip* chip : row.chips()) EXPECT_EQ(row.crossOf(*chip), nullptr);
    EXPECT_EQ(row.addButton(ThoughtPickerKind::person), nullptr);
    EXPECT_EQ(row.addButton(ThoughtPickerKind::tag), nullptr);
    QTest::mouseClick(row.chips()[0], Qt::LeftButton);
    QTest::mouseClick(row.chips()[2], Qt::LeftButton);
    settle();
    // The chip shows a path, but the owner gets the tag itself, so the log has its id "p".
    EXPECT_EQ(calls.log, (std::vector<std::string>{"open tag p", "open person bo"}));
}

TEST_F(ThoughtLinksRowTest, EditableWithNoLinksShowsTheTwoAddButtonsInOrder) {
    ThoughtLinksRow& row = place(links({}, {}, true, calls), recording(calls));
    EXPECT_TRUE(row.chips().empty());
    SymbolButton* person = row.addButton(ThoughtPickerKind::person);
    SymbolButton* tagButton = row.addButton(ThoughtPickerKind::tag);
    ASSERT_NE(person, nullptr);
    ASSERT_NE(tagButton, nullptr);
    // The order is checked by position on screen, since the row could create its buttons in one
    // order and lay them out in another.
    EXPECT_LT(person->x(), tagButton->x());
    EXPECT_EQ(fixtures::readAccessible(*person).name, QStringLiteral("Add a person"));
    EXPECT_EQ(person->toolTip(), plainToolTip(QStringLiteral("Add a person")));
    EXPECT_EQ(fixtures::readAccessible(*tagButton).name, QStringLiteral("Add a tag"));
    EXPECT_EQ(tagButton->toolTip(), plainToolTip(QStringLiteral("Add a tag")));
    EXPECT_EQ(person->size(), QSize(28, 26));
    // Covers controls that the checks above don't look at: whatever in the row can be operated
    // needs an accessible name.
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(row).empty());
}

TEST_F(ThoughtLinksRowTest, CrossesUnlinkByNameAndTypedChipsExplainInstead) {
    // Tag "h" and person "bo" count as typed in the text, so one chip of each kind has a cross and
    // one has not.
    ThoughtLinksRow& row = place(links({"p", "h"}, {"ann", "bo"}, true, calls, {"h", "bo"}), recording(calls));
    const std::vector<TokenChip*> chips = row.chips();
    ASSERT_EQ(chips.size(), 4U);
    const QString note = QStringLiteral("Typed in the text. Delete it there to take it off.");
    // One entry for each chip, in the order of the row: tags first, then people, each in the order
    // of their ids.
    struct Expect {
        QString shown;
        QString cross;  // empty: no cross
    };
    // The chip shows the whole path, while the cross names the tag alone, "Plans". A person's
    // cross has no word for the kind.
    const Expect expected[] = {{QStringLiteral("work/plans"), QStringLiteral("Remove tag Plans")},
                               {QStringLiteral("home"), QString()},
                               {QStringLiteral("Ann"), QStringLiteral("Remove Ann")},
                               {QStringLiteral("Bo"), QString()}};
    for (std::size_t i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i]->name(), expected[i].shown) << i;
        SymbolButton* cross = row.crossOf(*chips[i]);
        if (expected[i].cross.isEmpty()) {
            EXPECT_EQ(cross, nullptr) << i;
            // The explanation is given both as tooltip and as accessible description, so it also
            // reaches people who can't hover over the chip.
            EXPECT_EQ(chips[i]->toolTip(), plainToolTip(note)) << i;
            EXPECT_EQ(chips[i]->accessibleDescription(), note) << i;
            continue;
        }
        ASSERT_NE(cross, nullptr) << i;
        EXPECT_EQ(fixtures::readAccessible(*cross).name, expected[i].cross);
        EXPECT_EQ(cross->toolTip(), plainToolTip(expected[i].cross));
        EXPECT_EQ(cross->size(), QSize(28, 28));
        EXPECT_TRUE(chips[i]->toolTip().isEmpty());
    }
    QTest::mouseClick(row.crossOf(*chips[0]), Qt::LeftButton);
    // A click one pixel in from the corner shows that the whole 28 by 28 square takes clicks, not
    // just the drawn cross.
    QTest::mouseClick(row.crossOf(*chips[2]), Qt::LeftButton, {}, QPoint(1, 1));
    // A typed chip can't be unlinked here, but a click must still open it, which gives the third
    // entry of the log.
    QTest::mouseClick(chips[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"tag p off", "person ann off", "open tag h"}));
}

TEST_F(ThoughtLinksRowTest, OnePickerAtATimeAndUsageOnlyForTheTagPicker) {
    ThoughtLinksRow& row = place(links({"p"}, {"ann"}, true, calls), recording(calls));
    // Setting links again must not ask for usage either; the count stays at 0 until a tag picker
    // opens.
    row.setLinks(links({"p"}, {"ann"}, true, calls));
    EXPECT_EQ(calls.usage, 0);

    clickAdd(row, ThoughtPickerKind::person);
    EXPECT_EQ(row.picking(), ThoughtPickerKind::person);
    ASSERT_NE(row.popover(), nullptr);
    EXPECT_TRUE(row.popover()->isVisible());
    EXPECT_NE(dynamic_cast<PeoplePickerList*>(row.picker()), nullptr);
    EXPECT_EQ(row.popover()->content()->size(), QSize(280, 320));
    // The people picker has no use for tag usage, so opening it leaves the count alone.
    EXPECT_EQ(calls.usage, 0);

    // A QPointer turns null when its object is deleted. The old popover may be gone or just hidden
    // by the time of the check, and a plain pointer couldn't be tested safely in the first case.
    QPointer<Popover> personPopover = row.popover();
    // Switches from one picker to the other without closing the first, which the row has to do
    // itself.
    row.setPicking(ThoughtPickerKind::tag);
    settle();
    EXPECT_TRUE(personPopover.isNull() || !personPopover->isVisible());
    EXPECT_EQ(row.picking(), ThoughtPickerKind::tag);
    ASSERT_NE(row.popover(), nullptr);
    EXPECT_TRUE(row.popover()->isVisible());
    auto* tagPicker = dynamic_cast<TagPickerList*>(row.picker());
    ASSERT_NE(tagPicker, nullptr);
    EXPECT_EQ(calls.usage, 1);
    // The linked tag first, then the others by use: home before work.
    ASSERT_EQ(tagPicker->list().rows().size(), 3U);
    EXPECT_EQ(tagPicker->list().rows()[0]->label(), QStringLiteral("work/plans"));
    EXPECT_EQ(tagPicker->list().rows()[1]->label(), QStringLiteral("home"));
    EXPECT_EQ(tagPicker->list().rows()[2]->label(), QStringLiteral("work"));

    // Escape closes it and forgets the kind.
    QTest::keyClick(&tagPicker->list().searchField(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(row.picking(), std::nullopt);
    EXPECT_EQ(row.popover(), nullptr);
}

TEST_F(ThoughtLinksRowTest, AClickOutsideClosesThePicker) {
    ThoughtLinksRow& row = place(links({}, {}, true, calls), recording(calls));
    clickAdd(row, ThoughtPickerKind::person);
    Popover* popover = row.popover();
    ASSERT_NE(popover, nullptr);
    // An open popup receives clicks made outside it, with positions relative to itself. The point
    // (-20, -20) therefore stands for a click above and to the left of it.
    QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(-20, -20));
    settle();
    EXPECT_EQ(row.picking(), std::nullopt);
    EXPECT_EQ(row.popover(), nullptr);
    // Closing the picker is not an act of the user on the links, so the owner hears nothing.
    EXPECT_TRUE(calls.log.empty());
}

TEST_F(ThoughtLinksRowTest, WithoutChipTagsChipsAndPickerPathsComeFromThePool) {
    ThoughtLinks values = links({"p"}, {}, true, calls);
    ThoughtLinksRow& row = place(values, recording(calls));
    EXPECT_EQ(chipNames(row), std::vector<QString>{QStringLiteral("work/plans")});
    // With chip tags, the same id resolves there.
    values.chipTags = std::vector<Tag>{tagOf("j", "Job"), tagOf("p", "Plans", "j")};
    row.setLinks(values);
    EXPECT_EQ(chipNames(row), std::vector<QString>{QStringLiteral("job/plans")});
    row.setPicking(ThoughtPickerKind::tag);
    auto* picker = dynamic_cast<TagPickerList*>(row.picker());
    ASSERT_NE(picker, nullptr);
    // The picker follows the chip tags as well, so a tag has the same path in the chip and in the
    // picker.
    EXPECT_EQ(picker->pathOf("p"), QStringLiteral("job/plans"));
}

TEST_F(ThoughtLinksRowTest, PickerActsReachTheOwnerAndKeepTheQueryWhileLinksChange) {
    ThoughtLinksRow& row = place(links({}, {}, true, calls), recording(calls));
    clickAdd(row, ThoughtPickerKind::tag);
    auto* picker = dynamic_cast<TagPickerList*>(row.picker());
    ASSERT_NE(picker, nullptr);
    QTest::keyClicks(&picker->list().searchField(), QStringLiteral("#Work/Clients/"));
    // Arrives in the middle of typing, as when the owner's data changes. The open picker has to
    // take the new links without being rebuilt, or the half-typed query would be lost.
    row.setLinks(links({"w"}, {}, true, calls));
    EXPECT_EQ(picker->list().query(), QStringLiteral("#Work/Clients/"));
    QTest::keyClick(&picker->list().searchField(), Qt::Key_Return);
    settle();
    // The leading "#" is dropped, while the capitals and the last slash reach the owner as typed.
    EXPECT_EQ(calls.log, std::vector<std::string>{"create tag Work/Clients/"});
    // Once the tag has been handed over, the field is empty and ready for the next one.
    EXPECT_EQ(picker->list().query(), QString());
}

// The usual owner: every change rebuilds the whole row, and the owner goes
// on (here: counts the act through its captured pointer) after the row
// that held the callback is gone.
class RebuildingOwner {
public:
    RebuildingOwner(QVBoxLayout& column, bool openPicker) : column_(column), openPicker_(openPicker) { rebuild(); }

    void rebuild() {
        // On the first call the pointer is null, and deleting null does nothing. Later calls
        // usually come from inside one of the row's own actions, so this destroys the row while
        // its click or key press is still being handled.
        delete row_;
        ThoughtLinks values{.tagIds = tagIds_,
                            .personIds = personIds_,
                            .tagPool = workTags,
                            .chipTags = std::nullopt,
                            .people = linkPeople,
                            .typed = {},
                            .usage = [] { return TagUsage{}; },
                            .editable = true};
        ThoughtLinksRow::Actions actions{.openTag =
                                             [this](const Tag&) {
                                                 rebuild();
                                                 // Reads the captured pointer after the row that held
                                                 // this action is deleted. The row must therefore
                                                 // keep the running callback alive on its own, for
                                                 // instance by calling a copy. The other actions lean
                                                 // on the same rule.
                                                 ++acts;
                                             },
                                         .openPerson =
                                             [this](const VaultPerson&) {
                                                 rebuild();
                                                 ++acts;
                                             },
                                         .toggleTag =
                                             [this](const std::string& id, bool on) {
                                                 // The id is a reference that may point into the row,
                                                 // so it is used before the rebuild. The new list
                                                 // must also be in place by then, because the next
                                                 // row is built from it.
                                                 tagIds_ = ThoughtPickers::setting(tagIds_, id, on);
                                                 rebuild();
                                                 ++acts;
                                             },
                                         .togglePerson =
                                             [this](const std::string& id, bool on) {
                                                 personIds_ = ThoughtPickers::setting(personIds_, id, on);
                                                 rebuild();
                                                 ++acts;
                                             },
                                         .createTag =
                                             [this](const std::string&) {
                                                 rebuild();
                                                 ++acts;
                                             },
                                         .createPerson =
                                             [this](const std::string&) {
                                                 rebuild();
                                                 ++acts;
                                             }};
        row_ = new ThoughtLinksRow(std::move(values), std::move(actions));
        column_.addWidget(row_);
        row_->show();
        // Opens the picker on every new row, so an act inside the picker always leaves a fresh one
        // open for the next step.
        if (openPicker_) row_->setPicking(ThoughtPickerKind::tag);
    }

    // Good only until the next rebuild, so tests ask again after each act and don't keep the
    // reference.
    [[nodiscard]] ThoughtLinksRow& row() const { return *row_; }
    int acts = 0;

private:
    QVBoxLayout& column_;
    bool openPicker_;
    // Has to start as null, since the constructor already calls rebuild, which deletes it. Member
    // initializers run before the constructor's body, so the lists below are filled by then too.
    ThoughtLinksRow* row_ = nullptr;
    std::vector<std::string> tagIds_{"w"};
    std::vector<std::string> personIds_{"ann"};
};

TEST_F(ThoughtLinksRowTest, AnOwnerMayRebuildTheWholeRowFromInsideItsCallbacks) {
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    host.resize(320, 200);
    ASSERT_TRUE(fixtures::showAndWait(host));

    RebuildingOwner owner(*column, false);
    settle();
    // Chip 0 is the tag "w". Its cross unlinks it, and the rebuilt row is left with Ann alone.
    QTest::mouseClick(owner.row().crossOf(*owner.row().chips()[0]), Qt::LeftButton);
    settle();
    EXPECT_EQ(owner.acts, 1);
    // Now chip 0 is Ann, so this click goes through openPerson and not through a tag action.
    QTest::mouseClick(owner.row().chips()[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(owner.acts, 2);

    // From inside the open picker: a row click, Return and the add row.
    RebuildingOwner picking(*column, true);
    settle();
    auto* picker = dynamic_cast<TagPickerList*>(picking.row().picker());
    ASSERT_NE(picker, nullptr);
    // The linked tag comes first in the list, so this click unlinks "w" and deletes the picker
    // that was clicked.
    QTest::mouseClick(picker->list().rows()[0], Qt::LeftButton);
    settle();
    // The earlier pointer belonged to the deleted row. It has to be fetched anew after every act.
    picker = dynamic_cast<TagPickerList*>(picking.row().picker());
    ASSERT_NE(picker, nullptr);
    QTest::keyClicks(&picker->list().searchField(), QStringLiteral("home"));
    settle();
    QTest::keyClick(&picker->list().searchField(), Qt::Key_Return);
    settle();
    picker = dynamic_cast<TagPickerList*>(picking.row().picker());
    ASSERT_NE(picker, nullptr);
    // No tag in the pool has this name, so the add row is there to create it.
    QTest::keyClicks(&picker->list().searchField(), QStringLiteral("garden"));
    settle();
    QTest::mouseClick(&picker->list().addRow(), Qt::LeftButton);
    settle();
    // One each for the row click, Return and the add row. A callback run twice, or lost in a
    // rebuild, would change the number.
    EXPECT_EQ(picking.acts, 3);
}

TEST_F(ThoughtLinksRowTest, ARowDestroyedWithItsPickerOpenTakesThePopoverWithIt) {
    // The row is a window of its own here, with no parent that could clean up the popover in its
    // place.
    auto row = std::make_unique<ThoughtLinksRow>(links({}, {}, true, calls), recording(calls));
    row->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));
    row->setPicking(ThoughtPickerKind::person);
    QPointer<Popover> popover = row->popover();
    ASSERT_FALSE(popover.isNull());
    ASSERT_TRUE(popover->isVisible());
    // Leaves the picker in the middle of a search, so the row is destroyed while the popover is in
    // use.
    QTest::keyClicks(&row->picker()->list().searchField(), QStringLiteral("a"));
    row.reset();
    settle();
    EXPECT_TRUE(popover.isNull());
    // A popup left active would go on taking mouse and key input meant for other windows, and
    // later tests would suffer from it.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ThoughtLinksRowTest, AThousandLinkedTagsAllShowAsChipsAndLinkedRows) {
    std::vector<Tag> many;
    std::vector<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "t" + std::to_string(i);
        // The first tag is the root and the other 999 are its children, so nearly every chip needs
        // a path of two parts. Leaving the root without a parent also keeps it from being its own.
        many.push_back(tagOf(id, "Tag " + std::to_string(i), i > 0 ? std::optional<std::string>("t0") : std::nullopt));
        ids.push_back(id);
    }
    ThoughtLinks values = links(ids, {}, true, calls);
    values.tagPool = many;
    ThoughtLinksRow& row = place(values, recording(calls));
    ASSERT_EQ(row.chips().size(), 1000U);
    // Path parts are in lower case with a hyphen for the space, so "Tag 999" under "Tag 0" reads
    // "tag-0/tag-999".
    EXPECT_EQ(row.chips()[999]->name(), QStringLiteral("tag-0/tag-999"));
    row.setPicking(ThoughtPickerKind::tag);
    auto* picker = dynamic_cast<TagPickerList*>(row.picker());
    ASSERT_NE(picker, nullptr);
    // Linked tags are never cut.
    EXPECT_EQ(picker->list().rows().size(), 1000U);
}

TEST_F(ThoughtLinksRowTest, NamesAreShownAndReadAsTyped) {
    // Qt can read "&" as the mark of a shortcut key and "<b>" as rich text, so either could vanish
    // from what is shown. The third name is Hebrew and checks text outside ASCII.
    const std::vector<std::string> names{"R&D", "<b>bold</b>", "\u05E9\u05DC\u05D5\u05DD"};
    ThoughtLinks values = links({"a", "b", "c"}, {"x"}, true, calls);
    values.tagPool = {tagOf("a", names[0]), tagOf("b", names[1]), tagOf("c", names[2])};
    values.people = {fixtures::personNamed("x", "Jo & <i>Sam</i>")};
    ThoughtLinksRow& row = place(values, recording(calls));
    const std::vector<TokenChip*> chips = row.chips();
    ASSERT_EQ(chips.size(), 4U);
    // Runs over the three tag chips only; the person's chip follows them at index 3. The crosses
    // are compared because they carry the tag's name itself and not the path shown on the chip.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        EXPECT_EQ(fixtures::readAccessible(*row.crossOf(*chips[i])).name, QStringLiteral("Remove tag ") + name);
        EXPECT_EQ(row.crossOf(*chips[i])->toolTip(), plainToolTip(QStringLiteral("Remove tag ") + name));
    }
    // A person's name is shown as it is, without the lower case used in tag paths.
    EXPECT_EQ(chips[3]->name(), QStringLiteral("Jo & <i>Sam</i>"));
    EXPECT_EQ(fixtures::readAccessible(*row.crossOf(*chips[3])).name, QStringLiteral("Remove Jo & <i>Sam</i>"));
    row.setPicking(ThoughtPickerKind::person);
    auto* picker = dynamic_cast<PeoplePickerList*>(row.picker());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->list().rows().size(), 1U);
    // The same name has to pass unchanged through the picker row too, which is a different widget
    // from the chip.
    EXPECT_EQ(fixtures::readAccessible(*picker->list().rows()[0]).name, QStringLiteral("Jo & <i>Sam</i>"));
}

}  // namespace
