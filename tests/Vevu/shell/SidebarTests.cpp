// The window sidebar through real widgets: its groups, collapsing kept in
// the settings, brain and tag rows with their depth and counts, the people
// named in notes, picking rows, the add buttons and menus, the rows built
// only in view, and the sync footer.
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include "SidebarTestsFixture.hpp"
#include "Vevu/shell/sidebar/CollapsedSections.hpp"
#include "Vevu/shell/sidebar/IntervalTicker.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "Vevu/shell/sidebar/SectionTile.hpp"
#include "Vevu/shell/sidebar/SectionTiles.hpp"
#include "Vevu/shell/sidebar/SyncFooter.hpp"
#include "kit/PlainText.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/TextLabel.hpp"
#include "model/JSONValue.hpp"
#include "support/BrainFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TagFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainNamed;
using fixtures::noteIn;
using fixtures::personNamed;
using fixtures::vault::tagNamed;
using Kind = WindowSection::Kind;

// Tests put records in the model first and then call sidebar(), directly or through item(),
// header(), rowOf() or the helpers below. The first such call builds the widget and settles it, so
// a test that only sets the model beforehand needs no settle() of its own. After that call each
// model change, click or scroll needs settle() before its effect on the rows is read.
class WindowSidebarTest : public fixtures::SidebarTest {
protected:
    // Writes the raw text under the settings key, past CollapsedSections, so that a test can plant
    // a value the sidebar would not write itself.
    void storeCollapsed(const std::string& text) {
        parts.settings.setValue(collapsedSectionsSettingsKey, JSONValue(text));
    }
    [[nodiscard]] std::string storedCollapsed() {
        const auto stored = parts.settings.value(collapsedSectionsSettingsKey);
        const std::string* text = stored ? stored->stringValue() : nullptr;
        return text != nullptr ? *text : "<none>";
    }
    // Keys come back in the order the list shows them, so comparing the result checks sorting as
    // well as presence. A collapsed group contributes none.
    [[nodiscard]] std::vector<std::string> keysOfKind(SidebarRowKind kind) {
        std::vector<std::string> keys;
        for (const SidebarRow& row : sidebar().list().rows()) {
            if (row.kind == kind) keys.push_back(row.key);
        }
        return keys;
    }
};

TEST_F(WindowSidebarTest, WithoutTagsOrSharedBrainsThoseGroupsAreAbsent) {
    EXPECT_EQ(rowKeys(),
              (std::vector<std::string>{"tiles", "header:brains", "header:people", "all-people", "archived"}));
    ASSERT_NE(sidebar().tiles(), nullptr);
    EXPECT_TRUE(sidebar().tiles()->isVisible());
    // Row 1 is the Brains header, directly below the tiles. Its top can only reach this far down
    // if the list gave the tiles' row the real height of the tiles.
    EXPECT_GE(sidebar().list().rowTop(1), 4 + sidebar().tiles()->height() + 8) << "the tiles' row holds them";
    EXPECT_GE(sidebar().tiles()->height(), 2 * SectionTile::discSide);
    // The sidebar already exists here, so these changes reach it as updates to a live list, and
    // settle() must run before the keys are read again.
    model->tags.set({tagNamed("t1", "ideas")});
    PendingSharedBrainInvite invited;
    invited.brainId = "s1";
    invited.name = "Garden";
    model->sharedInvites.set({invited});
    settle();
    EXPECT_EQ(rowKeys(),
              (std::vector<std::string>{"tiles", "header:brains", "header:shared", "invite:s1", "header:tags", "tag:t1",
                                        "header:people", "all-people", "archived"}));
    EXPECT_EQ(header("shared").addButton(), nullptr);
    ASSERT_NE(header("tags").addButton(), nullptr);
    EXPECT_EQ(header("tags").addButton()->accessibleName(), QStringLiteral("New Tag"));
}

// The stored text holds an empty entry at the front, another in the middle, and "people" twice.
// Reading it collapses People alone. Toggling Brains then rewrites the whole value as
// "brains,people", sorted and without the empties or the duplicate.
TEST_F(WindowSidebarTest, ALenientStoredValueCollapsesAndTheNextToggleStoresItCanonically) {
    // Stored before the first use of sidebar(), so this is the state the sidebar starts from.
    storeCollapsed(",people,,people");
    EXPECT_TRUE(rowOf("header:people").collapsed);
    EXPECT_FALSE(rowOf("header:brains").collapsed);
    EXPECT_TRUE(keysOfKind(SidebarRowKind::allPeople).empty()) << "a collapsed group shows no rows";

    QTest::mouseClick(&header("brains").disclosure(), Qt::LeftButton);
    settle();
    EXPECT_EQ(storedCollapsed(), "brains,people");
    EXPECT_TRUE(header("brains").disclosure().collapsed());
    EXPECT_EQ(header("brains").disclosure().chevronDegrees(), 0);
    EXPECT_EQ(header("brains").disclosure().accessibleFacts().value, QStringLiteral("Collapsed"));
    EXPECT_EQ(header("brains").disclosure().toolTip(), plainToolTip(QStringLiteral("Expand Brains")));
    ASSERT_NE(header("brains").addButton(), nullptr) << "the header and its add button stay";

    // Both groups are collapsed at this point, so the two calls open them again. They run without
    // a settle() between them, so the second must build on the result of the first. The stored
    // value ends as an empty string, not as a missing one.
    sidebar().toggleSection(SidebarGroup::people);
    sidebar().toggleSection(SidebarGroup::brains);
    settle();
    EXPECT_EQ(storedCollapsed(), "");
    EXPECT_EQ(header("brains").disclosure().chevronDegrees(), 90);
    EXPECT_EQ(header("brains").disclosure().toolTip(), plainToolTip(QStringLiteral("Collapse Brains")));
}

// Works on the parser alone, with no widgets. Toggling "tags" adds it when absent and takes it out
// when present: "people,brains,people," parses to brains and people and becomes
// "brains,people,tags", while "shared,,tags" loses its tags and leaves "shared".
TEST(CollapsedSectionsTest, ParsesLenientlyAndWritesSortedKeys) {
    const struct {
        const char* stored;
        const char* afterTogglingTags;
    } cases[] = {
        {"", "tags"},
        {",,", "tags"},
        {"tags", ""},
        {"people,brains,people,", "brains,people,tags"},
        {"shared,,tags", "shared"},
    };
    for (const auto& [stored, expected] : cases) {
        CollapsedSections sections = CollapsedSections::parse(stored);
        sections.toggle("tags");
        EXPECT_EQ(sections.text(), expected) << stored;
    }
}

// A brain's badge counts its own notes and those of the brains nested in it. Acme holds n3 and n4,
// giving 2; Clients adds n2, giving 3; Work adds n1, giving 4. The inbox is set last in the model
// and still comes first in the list.
TEST_F(WindowSidebarTest, BrainsAreIndentedByDepthWithTheInboxFirstAndTheirCountsRolledUp) {
    model->brains.set({brainNamed("b-work", "Work"), brainNamed("b-clients", "Clients", "b-work"),
                       brainNamed("b-acme", "Acme", "b-clients"), brainNamed("brain-inbox", "Inbox")});
    model->notes.set({noteIn("n1", "b-work"), noteIn("n2", "b-clients"), noteIn("n3", "b-acme"), noteIn("n4", "b-acme"),
                      noteIn("n5", "brain-inbox")});
    EXPECT_EQ(keysOfKind(SidebarRowKind::brain),
              (std::vector<std::string>{"brain:brain-inbox", "brain:b-work", "brain:b-clients", "brain:b-acme"}));
    // The inset starts at 8 and grows by 14 with each level, so Acme, two levels below Work, sits
    // at 8 + 28 = 36.
    const struct {
        const char* key;
        qreal inset;
        std::size_t badge;
    } cases[] = {
        {"brain:brain-inbox", 8, 1},
        {"brain:b-work", 8, 4},
        {"brain:b-clients", 8 + 14, 3},
        {"brain:b-acme", 8 + 28, 2},
    };
    for (const auto& [key, inset, badge] : cases) {
        const SidebarItemRow& row = item(key);
        EXPECT_EQ(SidebarItemRow::leadingInset(row.row().depth), inset) << key;
        EXPECT_EQ(row.row().badge, badge) << key;
    }
}

// Unlike brains, a parent tag does not take in the notes of its children: "work" shows 1 although
// two more notes carry "clients" beneath it. The count is also spoken, as part of the row's
// accessible name.
TEST_F(WindowSidebarTest, TagBadgesCountOnlyTheTagItself) {
    model->tags.set({tagNamed("t-work", "work"), tagNamed("t-clients", "clients", "t-work")});
    model->notes.set({noteIn("n1", "brain-inbox", {"t-work"}), noteIn("n2", "brain-inbox", {"t-clients"}),
                      noteIn("n3", "brain-inbox", {"t-clients"})});
    EXPECT_EQ(item("tag:t-work").row().badge, 1u);
    EXPECT_EQ(item("tag:t-clients").row().badge, 2u);
    EXPECT_EQ(item("tag:t-clients").row().depth, 1u);
    EXPECT_EQ(item("tag:t-clients").accessibleFacts().name, QStringLiteral("clients, 2"));
}

// The order ignores case, so "carl" falls between "ana" and "Zoë" despite its small letter. "ANA"
// and "ana" compare equal, and only a stable sort keeps them as the vault lists them. Ana is named
// in both notes, hence her badge of 2.
TEST_F(WindowSidebarTest, PeopleNamedInNotesAreSortedWithoutCaseKeepingEqualNamesInOrder) {
    model->people.set({personNamed("p-zoe", "Zoë"), personNamed("p-ana-upper", "ANA"), personNamed("p-nobody", "Bo"),
                       personNamed("p-ana", "ana"), personNamed("p-carl", "carl")});
    model->notes.set({noteIn("n1", "brain-inbox", {}, {"p-zoe", "p-ana-upper", "p-ana"}),
                      noteIn("n2", "brain-inbox", {}, {"p-carl", "p-ana"})});
    EXPECT_EQ(keysOfKind(SidebarRowKind::person),
              (std::vector<std::string>{"person:p-ana-upper", "person:p-ana", "person:p-carl", "person:p-zoe"}))
        << "Bo is in no note; ANA and ana keep the vault's order";
    EXPECT_EQ(item("all-people").row().badge, 5u) << "everyone, in notes or not";
    EXPECT_EQ(item("person:p-ana").row().badge, 2u);
}

// With no tags set, the People header comes straight after the last brain. Down from Work
// therefore has to pass over that header to reach the row for everyone.
TEST_F(WindowSidebarTest, PickingARowShowsItsSectionAndArrowsMoveOverSelectableRows) {
    model->brains.set({brainNamed("brain-inbox", "Inbox"), brainNamed("b-work", "Work")});
    QTest::mouseClick(&item("brain:b-work"), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->windowSection.get(), WindowSection::of(Kind::brain, "b-work"));
    EXPECT_TRUE(item("brain:b-work").selected());
    EXPECT_FALSE(item("brain:brain-inbox").selected());

    sidebar().list().setFocus();
    QTest::keyClick(&sidebar().list(), Qt::Key_Down);
    settle();
    EXPECT_EQ(model->windowSection.get(), WindowSection::of(Kind::people)) << "over the People header";
    // The first Up passes back over the header to Work and the second reaches the inbox. Nothing
    // settles between the two, so the second press must start from the row the first one picked.
    QTest::keyClick(&sidebar().list(), Qt::Key_Up);
    QTest::keyClick(&sidebar().list(), Qt::Key_Up);
    settle();
    EXPECT_EQ(model->windowSection.get(), WindowSection::of(Kind::brain, "brain-inbox"));
}

// The model starts without a key, which is the locked state; unlock() sets one. The button
// references are taken while locked and used after unlocking, so the test also relies on the
// headers keeping their widgets through that change.
TEST_F(WindowSidebarTest, AddButtonsAreDisabledWhileLockedAndOpenTheNewSheets) {
    model->tags.set({tagNamed("t1", "ideas")});
    SymbolButton& newBrain = *header("brains").addButton();
    SymbolButton& newTag = *header("tags").addButton();
    EXPECT_EQ(newBrain.accessibleName(), QStringLiteral("New Brain"));
    EXPECT_FALSE(newBrain.isEnabled());
    EXPECT_FALSE(newTag.isEnabled());

    unlock();
    settle();
    EXPECT_TRUE(newBrain.isEnabled());
    EXPECT_TRUE(newTag.isEnabled());
    QTest::mouseClick(&newTag, Qt::LeftButton);
    settle();
    ASSERT_TRUE(sidebar().organizer().editing().has_value());
    EXPECT_EQ(sidebar().organizer().editing()->id(), "new-tag-");
    ASSERT_NE(sidebar().organizer().sheet(), nullptr);
    // Rejecting is the way out without saving. The organizer has to drop its editing state on that
    // path too.
    sidebar().organizer().sheet()->reject();
    settle();
    EXPECT_FALSE(sidebar().organizer().editing().has_value()) << "closing the sheet clears it";
}

// The menu depends on what the brain is and how deep it lies. The inbox cannot be removed, so its
// menu ends before the separator. Acme, on the third level under Work and Clients, is offered no
// brain inside it.
TEST_F(WindowSidebarTest, BrainMenusOfferWhatAppliesToTheBrain) {
    model->brains.set({brainNamed("brain-inbox", "Inbox"), brainNamed("b-work", "Work"),
                       brainNamed("b-clients", "Clients", "b-work"), brainNamed("b-acme", "Acme", "b-clients"),
                       brainNamed("b-team", "Team", std::nullopt, "shared-1")});
    const struct {
        const char* key;
        std::vector<std::string> items;
    } cases[] = {
        {"brain:brain-inbox", {"Edit Brain…", "New Brain Inside…", "Make Default"}},
        {"brain:b-work", {"Edit Brain…", "New Brain Inside…", "Make Default", "-", "Remove Brain…"}},
        {"brain:b-acme", {"Edit Brain…", "Make Default", "-", "Remove Brain…"}},
    };
    for (const auto& [key, items] : cases) {
        const auto menu = sidebar().menuFor(rowOf(key));
        ASSERT_NE(menu, nullptr) << key;
        EXPECT_EQ(fixtures::menuTexts(*menu), items) << key;
    }
    // An action that has no effect now stays listed but disabled, so the item texts alone would
    // not show this.
    const auto inboxMenu = sidebar().menuFor(rowOf("brain:brain-inbox"));
    EXPECT_FALSE(fixtures::menuItem(*inboxMenu, QStringLiteral("Make Default"))->isEnabled())
        << "the inbox is the default without one set";
    // Rows with nothing to offer give a null menu, which a caller must check for before showing
    // it.
    EXPECT_EQ(sidebar().menuFor(rowOf("all-people")), nullptr);
}

// Choosing Remove only opens a question. The model stays as it was until the question is answered,
// and Keep answers it without touching the vault.
TEST_F(WindowSidebarTest, RemoveAsksFirstAndKeepRemovesNothing) {
    model->brains.set({brainNamed("brain-inbox", "Inbox"), brainNamed("b-work", "Work")});
    model->tags.set({tagNamed("t1", "ideas")});
    const auto tagMenu = sidebar().menuFor(rowOf("tag:t1"));
    EXPECT_EQ(fixtures::menuTexts(*tagMenu),
              (std::vector<std::string>{"Edit Tag…", "New Tag Inside…", "-", "Remove Tag…"}));
    fixtures::menuItem(*tagMenu, QStringLiteral("Remove Tag…"))->trigger();
    settle();
    QMessageBox* confirm = sidebar().organizer().confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Remove #ideas?"));

    // The question about the tag has not been answered when the brain's Remove is triggered. The
    // organizer must now ask about the brain, so the confirmation is fetched again instead of
    // reusing the earlier pointer.
    const auto brainMenu = sidebar().menuFor(rowOf("brain:b-work"));
    fixtures::menuItem(*brainMenu, QStringLiteral("Remove Brain…"))->trigger();
    settle();
    confirm = sidebar().organizer().confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Remove Work?"));
    EXPECT_EQ(confirm->informativeText(),
              QStringLiteral("Its vevus and todos move to Inbox. Brains nested in it move up a level."));
    // The button is looked up by its text among all those of the box, and the null check below
    // stops the test if the wording changes.
    QAbstractButton* keep = nullptr;
    for (QAbstractButton* button : confirm->buttons()) {
        if (button->text() == QStringLiteral("Keep")) keep = button;
    }
    ASSERT_NE(keep, nullptr);
    keep->click();
    settle();
    EXPECT_FALSE(sidebar().organizer().removing().has_value());
    EXPECT_EQ(model->brains->size(), 2u);

    // After Keep the organizer must be free for other work: editing the same brain opens with that
    // brain's id.
    const auto editMenu = sidebar().menuFor(rowOf("brain:b-work"));
    fixtures::menuItem(*editMenu, QStringLiteral("Edit Brain…"))->trigger();
    settle();
    ASSERT_TRUE(sidebar().organizer().editing().has_value());
    EXPECT_EQ(sidebar().organizer().editing()->id(), "b-work");
}

// Each of the 2000 people is named in one note, since a person in no note gets no row. With the
// 3000 tags that makes 5000 rows, and the headers and fixed rows take the list past that number.
TEST_F(WindowSidebarTest, ThousandsOfTagsAndPeopleBuildOnlyTheRowsInView) {
    std::vector<Tag> tags;
    std::vector<VaultPerson> people;
    std::vector<Note> notes;
    for (int i = 0; i < 3000; ++i) tags.push_back(tagNamed("t" + std::to_string(i), "tag " + std::to_string(i)));
    for (int i = 0; i < 2000; ++i) {
        people.push_back(personNamed("p" + std::to_string(i), "person " + std::to_string(i)));
        notes.push_back(
            noteIn("n" + std::to_string(i), "brain-inbox", {"t" + std::to_string(i)}, {"p" + std::to_string(i)}));
    }
    model->tags.set(tags);
    model->people.set(people);
    model->notes.set(notes);
    settle();
    SidebarList& list = sidebar().list();
    ASSERT_GT(list.rows().size(), 5000u);
    // The count of widgets made is kept as a baseline. After two long scrolls it may grow by fewer
    // than 20, where a list that made new widgets for each view would go well past that.
    const std::size_t madeAtFirst = list.widgetsMade();
    EXPECT_LT(madeAtFirst, 60u);
    EXPECT_LT(list.widgetsBound(), 60u);

    // Scrolling in two jumps, settling after each, makes the list fill its view with wholly
    // different rows twice.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    settle();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    settle();
    EXPECT_LT(list.widgetsMade(), madeAtFirst + 20) << "rows scrolled in reuse the widgets of rows scrolled out";
    // "archived" is the last row, so at the bottom it must have a widget, while the first tag,
    // thousands of rows above, must have given its own up.
    EXPECT_NE(list.widgetFor("archived"), nullptr);
    EXPECT_EQ(list.widgetFor("tag:t0"), nullptr);
}

// The widget is tied to the row's key, which holds the brain's id and not its name. A rename and a
// new note therefore change what the widget shows, not which widget it is, as the compared
// addresses prove.
TEST_F(WindowSidebarTest, ARowKeepsItsWidgetAcrossAModelChange) {
    model->brains.set({brainNamed("brain-inbox", "Inbox"), brainNamed("b-work", "Work")});
    QWidget* before = &item("brain:b-work");
    model->notes.set({noteIn("n1", "b-work")});
    model->brains.set({brainNamed("brain-inbox", "Inbox"), brainNamed("b-work", "Work renamed")});
    settle();
    EXPECT_EQ(&item("brain:b-work"), before);
    EXPECT_EQ(item("brain:b-work").row().title, "Work renamed");
    EXPECT_EQ(item("brain:b-work").row().badge, 1u);
}

// The dot needs a finished sync and a connection, not just a signed-in, unlocked vault. The line's
// text tells the age of the last sync, so it has to change as time passes even when the model does
// not.
TEST_F(WindowSidebarTest, TheSyncDotIsGreenOnlyOnceSyncedAndTheLineRefreshesEveryThirtySeconds) {
    SyncFooter& footer = sidebar().footer();
    EXPECT_FALSE(footer.dot().synced());
    EXPECT_EQ(footer.status().text(), QStringLiteral("Signed out"));

    model->signedIn.set(true);
    unlock();
    settle();
    EXPECT_FALSE(footer.dot().synced()) << "no sync yet";
    EXPECT_EQ(footer.status().text(), QStringLiteral("Not synced yet"));
    // The sync time equals the fake clock's present time, so the age starts at zero.
    model->setLastSyncedAt(nowAtStart);
    settle();
    EXPECT_TRUE(footer.dot().synced());
    const QString fresh = footer.status().text();

    // One second short of the thirty, the text must be unchanged. The next step brings the total
    // to 29 + 180 = 209 seconds, well past a refresh and far enough for the age to read
    // differently.
    parts.rt.advance(29);
    settle();
    EXPECT_EQ(footer.status().text(), fresh);
    parts.rt.advance(3 * 60);
    settle();
    EXPECT_NE(footer.status().text(), fresh) << "the age moved on with no model change";
    EXPECT_EQ(footer.status().toolTip(), plainToolTip(footer.status().text()));

    // The time of the last sync is still set; being offline is enough to turn the dot off.
    model->online.set(false);
    settle();
    EXPECT_FALSE(footer.dot().synced()) << "offline";
    EXPECT_EQ(footer.settingsButton().accessibleName(), QStringLiteral("Settings"));
}

}  // namespace
}  // namespace vevu
