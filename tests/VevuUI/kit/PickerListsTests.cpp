// The person and tag pickers driven as a user drives them: typing in the
// search field, Return, clicks on rows and on the add row.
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
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PeoplePickerList.hpp"
#include "kit/PersonAvatar.hpp"
#include "kit/PickerList.hpp"
#include "kit/PickerRow.hpp"
#include "kit/PlainText.hpp"
#include "kit/TagPickerList.hpp"
#include "kit/TextLabel.hpp"
#include "support/PersonFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

using fixtures::tagOf;

// One recorded call of the toggle callback: the id the picker asked to change and the state it
// asked for. The defaulted equality lets a test compare whole vectors, which checks the order and
// number of calls as well.
struct Toggled {
    std::string id;
    bool on;
    friend bool operator==(const Toggled&, const Toggled&) = default;
};

// Hosts one picker at a time and records what it asks of its owner. The recorders only append to
// the vectors and never hand a new selection back to the picker, so a test sees the bare requests,
// and a test that loops over cases has to clear the vectors itself.
class PickerListsTest : public fixtures::WidgetTest {
protected:
    // Shows the picker in a new active window, as its popover would; the
    // window of an earlier picker goes.
    template <class Picker>
    Picker& place(std::unique_ptr<Picker> made) {
        // This destroys the previous window with the picker inside it, so a reference from an
        // earlier call of place(), people() or tags() dangles from here on.
        window = std::make_unique<QWidget>();
        // Ownership moves from the unique_ptr to Qt: addWidget() makes the picker a child of the
        // window on which the layout is installed, and the window deletes it.
        Picker* picker = made.release();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picker);
        window->resize(280, 320);
        // The gtest ASSERT macros need a function that returns void, so this helper can only
        // EXPECT; after a failed wait the test still goes on with the picker.
        EXPECT_TRUE(fixtures::showAndWait(*window));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *picker;
    }

    ThoughtPickerList::Toggle toggleRecorder() {
        return [this](const std::string& id, bool on) { toggled.push_back({id, on}); };
    }
    ThoughtPickerList::Create createRecorder() {
        return [this](const std::string& text) { created.push_back(text); };
    }

    // Owner callbacks run from the event loop.
    static void settle() {
        // Handling one event may queue another, so the loop is run three times rather than once.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    }

    // Adds to what the field already holds, because key clicks insert at the cursor. A test that
    // types twice therefore depends on the field having been emptied in between.
    static void type(PickerList& list, const QString& text) {
        list.searchField().setFocus();
        QTest::keyClicks(&list.searchField(), text);
        settle();
    }

    // Keeps the order of the rows, so comparing the result checks sorting as well as filtering.
    static std::vector<QString> labels(const PickerList& list) {
        std::vector<QString> shown;
        for (const PickerRow* row : list.rows()) shown.push_back(row->label());
        return shown;
    }

    // `chosen` holds the ids that are already linked, and `typed` the ids that stand in the text.
    // A row is locked only when its id is in both.
    PeoplePickerList& people(std::vector<VaultPerson> candidates, std::vector<std::string> chosen,
                             std::unordered_set<std::string> typed = {}) {
        return place(std::make_unique<PeoplePickerList>(std::move(candidates), std::move(chosen), std::move(typed),
                                                        toggleRecorder(), createRecorder()));
    }

    // The constructor takes `all` before `chosen`, the other way round from this helper. With
    // `all` left out, the paths of the tags are built from the pool alone.
    TagPickerList& tags(std::vector<Tag> pool, std::vector<std::string> chosen,
                        std::optional<std::vector<Tag>> all = std::nullopt,
                        std::unordered_set<std::string> typed = {}) {
        return place(std::make_unique<TagPickerList>(std::move(pool), std::move(all), std::move(chosen),
                                                     std::move(typed), TagUsage{}, toggleRecorder(), createRecorder()));
    }

    // Owns the current picker as a child widget; the references returned by place() live as long
    // as this window.
    std::unique_ptr<QWidget> window;
    std::vector<Toggled> toggled;
    std::vector<std::string> created;
};

// Whether any pixel of the area differs from the background.
bool inked(const QImage& image, const QRectF& area, const QColor& background) {
    // The coordinates of the area are used directly as pixel indices, so the image must be
    // rendered at a ratio of 1. Fractional edges are cut down to whole pixels, and the bottom and
    // right edges are left out.
    for (int y = static_cast<int>(area.top()); y < static_cast<int>(area.bottom()); ++y) {
        for (int x = static_cast<int>(area.left()); x < static_cast<int>(area.right()); ++x) {
            // The tolerance of 8 keeps small differences in rendering from counting as ink.
            if (!fixtures::sameColor(image.pixelColor(x, y), background, 8)) return true;
        }
    }
    return false;
}

// "Ann Lee" and "Anna Bell" both begin with "ann", so one query can match two people, while "ann
// lee" narrows it to the first.
const std::vector<VaultPerson> pickerPeople{fixtures::personNamed("p1", "Ann Lee"),
                                            fixtures::personNamed("p2", "Anna Bell"),
                                            fixtures::personNamed("p3", "Bob Stone")};
// Three of the four names begin with "plan", so the query "#plan" has further matches when the
// first of them is already linked.
const std::vector<Tag> plans{tagOf("t1", "Plan"), tagOf("t2", "Planning"), tagOf("t3", "Plants"), tagOf("t4", "Home")};

TEST_F(PickerListsTest, TheSearchFieldIsNamedByItsPromptTakesTheFocusAndPredictsNothing) {
    PeoplePickerList& picker = people(pickerPeople, {});
    QLineEdit& field = picker.list().searchField();
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Find or add a person"));
    EXPECT_EQ(fixtures::readAccessible(field).name, QStringLiteral("Find or add a person"));
    EXPECT_TRUE(field.inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    // Neither place() nor the test has set the focus on the field up to here.
    EXPECT_TRUE(field.hasFocus());
    // Shown again, the field takes the focus again.
    picker.list().addRow().setFocus();
    // Only the picker is hidden and shown, not its window, so the window stays open while the
    // focus has to come back to the field.
    picker.hide();
    picker.show();
    EXPECT_TRUE(field.hasFocus());
}

TEST_F(PickerListsTest, WithNoPeopleTheListShowsOnlyTheEmptyLine) {
    PeoplePickerList& picker = people({}, {});
    EXPECT_TRUE(picker.list().rows().empty());
    EXPECT_TRUE(picker.list().emptyLine().isVisible());
    EXPECT_EQ(picker.list().emptyLine().text(), QStringLiteral("No people yet. Type a name to add someone."));
    EXPECT_FALSE(picker.list().addRow().isVisible());
    // Return on an empty query with no rows must not create a person without a name.
    QTest::keyClick(&picker.list().searchField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(created.empty());
}

// The label of the add row and the text given to the owner are checked apart, because they may
// differ.
TEST_F(PickerListsTest, TheAddRowCreatesTheTypedTextAndEmptiesTheField) {
    struct Case {
        bool tagList;
        QString typed;
        QString addLabel;
        std::string created;
    };
    // The leading sign and outer spaces go: "@Jo Lee " is created as "Jo Lee". For a tag only the
    // label is normalised: "#Work/Clients/" is offered as "#work/clients", but the owner receives
    // "Work/Clients/" with its capitals and last slash. The "R&D <b>" case shows that an ampersand
    // and angle brackets stay literal in the label and the created text.
    const std::vector<Case> cases{
        {false, QStringLiteral("@Jo Lee "), QStringLiteral("Add \u201CJo Lee\u201D"), "Jo Lee"},
        {false, QStringLiteral("R&D <b>"), QStringLiteral("Add \u201CR&D <b>\u201D"), "R&D <b>"},
        {true, QStringLiteral("#Work/Clients/"), QStringLiteral("Add #work/clients"), "Work/Clients/"},
    };
    for (const Case& c : cases) {
        created.clear();
        // The two pickers are different types that share a PickerList, so the rest of the loop
        // works through this pointer. It is valid until the next iteration places another picker.
        PickerList* list = nullptr;
        if (c.tagList) {
            list = &tags(plans, {}).list();
        } else {
            list = &people(pickerPeople, {}).list();
        }
        type(*list, c.typed);
        ASSERT_TRUE(list->addRow().isVisible()) << c.typed.toStdString();
        EXPECT_EQ(list->addRow().label(), c.addLabel);
        EXPECT_EQ(fixtures::readAccessible(list->addRow()).name, c.addLabel);
        EXPECT_FALSE(list->emptyLine().isVisible());
        QTest::mouseClick(&list->addRow(), Qt::LeftButton);
        settle();
        // Comparing the whole vector also fails if one click creates the entry twice.
        EXPECT_EQ(created, std::vector<std::string>{c.created}) << c.typed.toStdString();
        EXPECT_EQ(list->query(), QString());
    }
}

TEST_F(PickerListsTest, ANameThatExistsInAnyCaseShowsItsRowAndNoAddRow) {
    PeoplePickerList& picker = people(pickerPeople, {});
    // The differing case must count as the same name twice over: in the filter, which keeps the
    // row, and in the test for an existing name, which withholds the add row.
    type(picker.list(), QStringLiteral("ann lee"));
    EXPECT_EQ(labels(picker.list()), std::vector<QString>{QStringLiteral("Ann Lee")});
    EXPECT_FALSE(picker.list().addRow().isVisible());
    EXPECT_FALSE(picker.canAdd());
}

// Return tries three things in turn: link the first match that is not linked yet, else create the
// text if it is new and allowed, else leave everything alone. The field is emptied only when one
// of the first two happened.
TEST_F(PickerListsTest, ReturnLinksTheFirstUnlinkedMatchOrCreatesOrDoesNothing) {
    struct Case {
        const char* name;
        bool tagList;
        std::vector<std::string> chosen;
        QString typed;
        std::vector<Toggled> toggled;
        std::vector<std::string> created;
        QString left;  // the field afterwards
    };
    // With p1 linked, "@ann" matches Ann Lee and Anna Bell, passes over p1 and asks for p2. With
    // both linked, "Ann" equals neither full name and is created. With p1 linked, "ann lee" has no
    // unlinked match and already exists, so nothing is called and the text stays. "stone" shows
    // that a match may begin at a later word, and "#fff" that text reading as a colour code makes
    // no tag.
    const std::vector<Case> cases{
        {"first match", false, {}, QStringLiteral("ann"), {{"p1", true}}, {}, QString()},
        {"linked match skipped", false, {"p1"}, QStringLiteral("@ann"), {{"p2", true}}, {}, QString()},
        {"word start", false, {}, QStringLiteral("stone"), {{"p3", true}}, {}, QString()},
        {"every match linked, a new name", false, {"p1", "p2"}, QStringLiteral("Ann"), {}, {"Ann"}, QString()},
        {"nothing to link or make", false, {"p1"}, QStringLiteral("ann lee"), {}, {}, QStringLiteral("ann lee")},
        {"tag prefix", true, {"t1"}, QStringLiteral("#plan"), {{"t2", true}}, {}, QString()},
        {"new tag", true, {}, QStringLiteral("#garden"), {}, {"garden"}, QString()},
        {"colour code", true, {}, QStringLiteral("#fff"), {}, {}, QStringLiteral("#fff")},
        {"blank", true, {}, QStringLiteral("  "), {}, {}, QStringLiteral("  ")},
    };
    for (const Case& c : cases) {
        // The recorders append, so calls left from the previous case would break the exact
        // comparisons below.
        toggled.clear();
        created.clear();
        PickerList* list = nullptr;
        if (c.tagList) {
            list = &tags(plans, c.chosen).list();
        } else {
            list = &people(pickerPeople, c.chosen).list();
        }
        type(*list, c.typed);
        QTest::keyClick(&list->searchField(), Qt::Key_Return);
        settle();
        EXPECT_EQ(toggled, c.toggled) << c.name;
        EXPECT_EQ(created, c.created) << c.name;
        EXPECT_EQ(list->query(), c.left) << c.name;
    }
}

TEST_F(PickerListsTest, ClickingARowAsksToFlipItAndEmptiesTheField) {
    PeoplePickerList& picker = people(pickerPeople, {"p1"});
    type(picker.list(), QStringLiteral("an"));
    ASSERT_EQ(labels(picker.list()), (std::vector<QString>{QStringLiteral("Ann Lee"), QStringLiteral("Anna Bell")}));
    QTest::mouseClick(picker.list().rows()[1], Qt::LeftButton);
    settle();
    // The callback carries the state wanted, not the present one: p2 was not linked, so the
    // request is true.
    EXPECT_EQ(toggled, (std::vector<Toggled>{{"p2", true}}));
    EXPECT_EQ(picker.list().query(), QString());

    // This relies on the click above having emptied the field; otherwise it would now read "anann
    // lee" and match nobody.
    type(picker.list(), QStringLiteral("ann lee"));
    // The click lands on the row's edge, where only its background is.
    QTest::mouseClick(picker.list().rows()[0], Qt::LeftButton, {}, QPoint(2, 2));
    settle();
    // The vector was not cleared, so the first request is still in front. p1 was linked from the
    // start, hence false.
    EXPECT_EQ(toggled, (std::vector<Toggled>{{"p2", true}, {"p1", false}}));
    EXPECT_EQ(picker.list().query(), QString());
}

TEST_F(PickerListsTest, ATypedLinkedRowIsDisabledAndSaysWhy) {
    // With no query: the linked people first, then the others.
    PeoplePickerList& picker = people(pickerPeople, {"p1", "p2"}, {"p1", "p3"});
    // The linked p1 and p2 come before p3, so the row index lines up with the entries of
    // `expected` below.
    const std::vector<PickerRow*>& rows = picker.list().rows();
    ASSERT_EQ(rows.size(), 3U);
    const QString note = QStringLiteral("Typed in the text. Delete it there to take it off.");
    struct Expect {
        bool enabled;
        QString note;
    };
    // Ann: linked and typed; Anna: linked only; Bob: typed but not linked.
    const Expect expected[] = {{false, note}, {true, QString()}, {true, QString()}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->isEnabled(), expected[i].enabled) << i;
        // The tooltip is compared in the form plainToolTip() gives it, while the accessible
        // description must be the bare note. Both are empty on a row that can be clicked.
        EXPECT_EQ(rows[i]->toolTip(), plainToolTip(expected[i].note)) << i;
        EXPECT_EQ(rows[i]->accessibleDescription(), expected[i].note) << i;
    }
    // If the disabled row reacted, {"p1", false} would be recorded here.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggled.empty());
}

TEST_F(PickerListsTest, ALinkedRowShowsTheCheckmarkTheBackgroundAndTheSelectedState) {
    TagPickerList& picker = tags(plans, {"t2"});
    // The linked t2 is listed ahead of t1, which makes row 0 the linked one. The assertions below
    // confirm this before the two rows are compared.
    const std::vector<PickerRow*>& rows = picker.list().rows();
    ASSERT_GE(rows.size(), 2U);
    PickerRow& on = *rows[0];
    PickerRow& off = *rows[1];
    ASSERT_TRUE(on.isOn());
    ASSERT_FALSE(off.isOn());

    const QColor canvas = on.palette().color(QPalette::Window);
    // The role colour may be translucent, so it is laid over the window colour to get what the
    // pixels should show.
    const QColor fill = fixtures::composite(roleColor(ColorRole::quaternary, on), canvas);
    for (PickerRow* row : {&on, &off}) {
        const QImage image = fixtures::renderWidget(*row, 1);
        // Inside the rounded corner, left of the icon: only the background.
        const QColor background = fixtures::pixelAt(image, QPointF(4, row->height() / 2.0));
        // Comparing with isOn() tests both directions: the linked row must have the fill, and the
        // other must not.
        EXPECT_EQ(fixtures::sameColor(background, fill, 2), row->isOn());
        // Each row is measured against its own background; measured against the canvas, the fill
        // of the linked row would itself count as ink.
        EXPECT_EQ(inked(image, on.checkmarkRect(), row->isOn() ? fill : canvas), row->isOn());
        const fixtures::AccessibleReading reading = fixtures::readAccessible(*row);
        EXPECT_EQ(reading.state.selected, row->isOn());
        EXPECT_EQ(reading.role, QAccessible::Button);
        EXPECT_EQ(reading.name, row->label());
    }
}

TEST_F(PickerListsTest, TagRowsShowCapturePathsOverAllOrOverThePool) {
    // The third argument of tagOf is the id of the parent, so "Plans" under "w" is shown as
    // "work/plans", in lower case.
    const std::vector<Tag> pool{tagOf("w", "Work"), tagOf("p", "Plans", "w")};
    TagPickerList& overPool = tags(pool, {});
    EXPECT_EQ(labels(overPool.list()), (std::vector<QString>{QStringLiteral("work"), QStringLiteral("work/plans")}));

    // The parent is outside the pool but in `all`.
    const std::vector<Tag> all{tagOf("w", "Job"), tagOf("p", "Plans", "w")};
    // The pool holds only the child, so there is one row, but its path takes the parent's name
    // "Job" from `all`. The call also replaces the window, so `overPool` must not be used after
    // it.
    TagPickerList& overAll = tags({tagOf("p", "Plans", "w")}, {}, all);
    EXPECT_EQ(labels(overAll.list()), std::vector<QString>{QStringLiteral("job/plans")});
    // The query matches at the start of the last path part, "plans", and not only at the start of
    // the whole path.
    type(overAll.list(), QStringLiteral("#pl"));
    EXPECT_EQ(labels(overAll.list()), std::vector<QString>{QStringLiteral("job/plans")});
}

TEST_F(PickerListsTest, PersonRowsCarryAnAvatarAndNewValuesKeepTheQuery) {
    PeoplePickerList& picker = people(pickerPeople, {});
    type(picker.list(), QStringLiteral("bob"));
    ASSERT_EQ(picker.list().rows().size(), 1U);
    // icon() returns a more general type, so the cast also proves that person rows use an avatar.
    const auto* avatar = dynamic_cast<const PersonAvatar*>(&picker.list().rows()[0]->icon());
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->side(), 22);
    EXPECT_EQ(avatar->letter(), QStringLiteral("B"));

    // New values arrive while a query is typed: the filter must still leave just Bob, now linked.
    // The rows are fetched again afterwards instead of reusing the earlier pointers.
    picker.setValues(pickerPeople, {"p3"}, {});
    EXPECT_EQ(picker.list().query(), QStringLiteral("bob"));
    ASSERT_EQ(picker.list().rows().size(), 1U);
    EXPECT_TRUE(picker.list().rows()[0]->isOn());
}

TEST_F(PickerListsTest, AnOwnerThatDestroysThePickerFromItsCallbackIsSafe) {
    // The picker is not put through place(), because there the window would own it; here the
    // callbacks must be able to delete it through this pointer.
    std::unique_ptr<PeoplePickerList> picker;
    // Both callbacks destroy the picker, so the test holds whichever of them Return leads to. With
    // "ann" typed and nobody linked, it is the toggle.
    const auto destroy = [&picker](const std::string&, bool) { picker.reset(); };
    picker =
        std::make_unique<PeoplePickerList>(pickerPeople, std::vector<std::string>{}, std::unordered_set<std::string>{},
                                           destroy, [&picker](const std::string&) { picker.reset(); });
    picker->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    QTest::keyClicks(&picker->list().searchField(), QStringLiteral("ann"));
    QTest::keyClick(&picker->list().searchField(), Qt::Key_Return);
    settle();
    // A null pointer proves that a callback really ran; without this check the test could pass
    // with Return doing nothing.
    EXPECT_EQ(picker, nullptr);
}

}  // namespace
