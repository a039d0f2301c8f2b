/*
 * Checks the small widgets the hosted MCP screens are built from, one at a time and without a
 * store or a service. Each is given plain values and a fixed moment, then read back through its
 * labels, its accessible element and its callbacks. Rows report what the user asks for through a
 * callback and leave the change to their owner. Discards arrive from the event loop, so those
 * tests wait for them.
 */
#include <QAccessible>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/BrainLabel.hpp"
#include "forms/ConnectionRow.hpp"
#include "forms/PendingWriteRow.hpp"
#include "forms/SwitchRow.hpp"
#include "forms/WriteBrainToggles.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/BrainMark.hpp"
#include "kit/Colors.hpp"
#include "kit/TextLabel.hpp"
#include "support/BrainFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using namespace vevu::fixtures;

namespace {

// Tuesday 9 December 2025, 12:46:40 in New York.
constexpr double kNow = 1'765'302'400'000;
// Times here are in milliseconds, like kNow.
constexpr double kMinute = 60'000;

// The time zone is fixed along with the time, so words such as "yesterday" do not depend on the
// machine running the test.
CardMoment moment() { return {kNow, time::Calendar("America/New_York")}; }

// Without a title the write gets no body at all, which is how the tests make a write with no
// detail line.
MCPPendingWrite pendingWrite(double createdAt, std::optional<std::string> title) {
    MCPPendingWrite write;
    write.id = "w1";
    write.op = "create";
    write.brainId = "b1";
    write.createdAt = createdAt;
    if (title) write.body = MCPPendingWrite::Body{.title = std::move(title)};
    return write;
}

class HostedMCPRowsTest : public WidgetTest {};

TEST_F(HostedMCPRowsTest, APendingWriteRowShowsItsLinesAndCaption) {
    struct Case {
        const char* what;
        std::optional<std::string> brain;
        std::optional<std::string> title;
        double createdAt;
        QString caption;
    };
    // 25 hours before 12:46:40 on 9 December is 11:46:40 on the 8th, so the caption says
    // "yesterday". An infinite time can't be shown: the caption drops it together with the dot and
    // keeps the brain's name.
    const std::vector<Case> cases = {
        {"brain and detail", "Work", "Milk", kNow - 5 * kMinute, QString::fromUtf8("Work · 5 minutes ago")},
        {"no brain name", std::nullopt, "Milk", kNow - 5 * kMinute, "5 minutes ago"},
        {"no detail", "Work", std::nullopt, kNow - 25 * 60 * kMinute, QString::fromUtf8("Work · yesterday")},
        {"an unusable time", "Work", std::nullopt, std::numeric_limits<double>::infinity(), "Work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MCPPendingWrite write = pendingWrite(c.createdAt, c.title);
        PendingWriteRow row(write, c.brain, moment(), [] {});
        // The expected wording is taken from the write itself, so this checks that the row passes
        // it on unchanged.
        EXPECT_EQ(row.actionLabel().text().toStdString(), write.action());
        EXPECT_EQ(row.captionLabel().text(), c.caption);
        EXPECT_EQ(row.captionLabel().textStyle(), TextStyle::caption);
        EXPECT_EQ(row.captionLabel().colorRole(), ColorRole::secondary);
        if (c.title) {
            ASSERT_NE(row.detailLabel(), nullptr);
            EXPECT_EQ(row.detailLabel()->text().toStdString(), *write.detail());
            EXPECT_EQ(row.detailLabel()->textStyle(), TextStyle::callout);
            EXPECT_EQ(row.detailLabel()->lineLimit(), 2);
        } else {
            // With nothing to say the label is not created, so the accessor returns null and not
            // an empty label.
            EXPECT_EQ(row.detailLabel(), nullptr);
        }
    }
}

TEST_F(HostedMCPRowsTest, APendingWriteRowIsOneElementWithADiscardAction) {
    int discards = 0;
    PendingWriteRow row(pendingWrite(kNow - 5 * kMinute, "Milk"), "Work", moment(), [&] { ++discards; });
    const AccessibleReading reading = readAccessible(row);
    // The spoken name joins the action, the detail and the caption with commas, in the order they
    // are shown.
    EXPECT_EQ(reading.name.toStdString(), row.actionLabel().text().toStdString() + ", Milk, Work · 5 minutes ago");
    // The labels are hidden from assistive technology because the row's own name already speaks
    // their text.
    EXPECT_TRUE(isHiddenFromAccessibility(row.actionLabel()));
    EXPECT_TRUE(isHiddenFromAccessibility(row.captionLabel()));

    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(element->actionInterface(), nullptr);
    EXPECT_TRUE(element->actionInterface()->actionNames().contains("Discard"));
    element->actionInterface()->doAction("Discard");
    EXPECT_EQ(discards, 0);  // from the event loop, after the request
    // The callback may lead to the row being removed, so it runs only after doAction has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return discards == 1; }, 1000));

    EXPECT_TRUE(row.discardButton().isFlat());
    EXPECT_EQ(row.discardButton().text(), "Discard");
    row.discardButton().click();
    // The button and the accessible action end in the same callback, once per press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return discards == 2; }, 1000));
}

// The row is made before the screen places it: its Discard still takes the
// red of the appearance it is shown in, and of any later one.
TEST_F(HostedMCPRowsTest, TheDiscardRedFollowsTheAppearance) {
    // Made without a parent. Adding it to the layout below gives it to the screen, which then
    // deletes it.
    auto* row = new PendingWriteRow(pendingWrite(kNow - 5 * kMinute, "Milk"), "Work", moment(), [] {});
    QWidget screen;
    screen.setPalette(appearancePalette(Appearance::dark));
    (new QHBoxLayout(&screen))->addWidget(row);
    // Only the screen's palette is dark so far, so the red comes from where the row was placed.
    EXPECT_EQ(row->discardButton().palette().color(QPalette::ButtonText), roleColor(ColorRole::red, Appearance::dark));
    useAppearance(Appearance::dark);
    // An empty palette lets the screen inherit again. The app was made dark just before, so the
    // row stays dark but now follows the app.
    screen.setPalette(QPalette());
    QCoreApplication::processEvents();
    EXPECT_EQ(row->discardButton().palette().color(QPalette::ButtonText), roleColor(ColorRole::red, Appearance::dark));
    useAppearance(Appearance::light);
    // Lets pending events through before the colour is read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(row->discardButton().palette().color(QPalette::ButtonText), roleColor(ColorRole::red, Appearance::light));
}

TEST_F(HostedMCPRowsTest, WriteTogglesShowTheListAndReportFlipsWithoutChangingThemselves) {
    const std::vector<Brain> brains = {brainNamed("b1", "Work"), brainNamed("b2", "R&D <b>")};
    std::vector<std::pair<std::string, bool>> changes;
    // The list names b2 alone, so the first switch is off and the second on. The third argument
    // tells whether the switches are disabled.
    WriteBrainToggles toggles(brains, std::vector<std::string>{"b2"}, false,
                              [&](const std::string& id, bool on) { changes.emplace_back(id, on); });
    ASSERT_EQ(toggles.rows().size(), 2u);
    EXPECT_FALSE(toggles.rows()[0]->isOn());
    EXPECT_TRUE(toggles.rows()[1]->isOn());
    EXPECT_EQ(toggles.rows()[1]->box().accessibleName(), "Allow writes to R&D <b>");
    EXPECT_EQ(toggles.rows()[0]->layout()->contentsMargins().left(), SwitchRow::indent);

    toggles.rows()[0]->box().click();
    toggles.rows()[1]->box().click();
    // A flip reports the brain's id and the value asked for: b1 was off and asks for true, b2 was
    // on and asks for false.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"b1", true}, {"b2", false}}));
    // Shown as before until the owner passes a new list.
    EXPECT_FALSE(toggles.rows()[0]->isOn());
    EXPECT_TRUE(toggles.rows()[1]->isOn());

    toggles.setSwitchesDisabled(true);
    for (SwitchRow* row : toggles.rows()) EXPECT_FALSE(row->box().isEnabled());
    // Also when disabled, each switch must keep a name for assistive technology.
    EXPECT_TRUE(unnamedInteractiveWidgets(toggles).empty());

    // No list means every brain may be written, unlike an empty list. The callback is empty too,
    // which is allowed here as nothing is clicked.
    WriteBrainToggles every(brains, std::nullopt, true, {});
    for (SwitchRow* row : every.rows()) {
        EXPECT_TRUE(row->isOn());
        EXPECT_FALSE(row->box().isEnabled());
    }
    // With no brains there are no switches, and a single sentence takes their place.
    WriteBrainToggles none({}, std::nullopt, false, {});
    EXPECT_TRUE(none.rows().empty());
    ASSERT_EQ(none.findChildren<TextLabel*>().size(), 1u);
    EXPECT_EQ(none.findChildren<TextLabel*>()[0]->text(), "No personal brains to write yet.");
}

TEST_F(HostedMCPRowsTest, AConnectionRowReadsItsLabelDayAndAccess) {
    struct Case {
        const char* what;
        std::string label;
        std::optional<bool> canWrite;
        QString title;
        QString access;
    };
    // An absent write flag counts as read-only, so access is never overstated. An empty label
    // reads "Connection", and markup in a label is shown as typed.
    const std::vector<Case> cases = {
        {"labelled, writes", "Backup <b>&</b>", true, "Backup <b>&</b>", "Write"},
        {"no label, read-only", "", false, "Connection", "Read-only"},
        {"write absent", "Claude", std::nullopt, "Claude", "Read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MCPToken token{.id = "t1", .label = c.label, .createdAt = kNow, .canWrite = c.canWrite};
        ConnectionRow row(token, moment());
        EXPECT_EQ(row.titleLabel().text(), c.title);
        EXPECT_EQ(row.dayLabel().text(), "Dec 9, 2025");  // abbreviated, no time
        EXPECT_EQ(row.accessLabel().text(), c.access);
        // The accessible name holds the title, the day and the access, using "Connection" when the
        // label is empty.
        EXPECT_EQ(readAccessible(row).name, c.title + ", Dec 9, 2025, " + c.access);
    }
}

TEST_F(HostedMCPRowsTest, ABrainLabelIsItsMarkThenItsNameOnOneLine) {
    Brain brain = brainNamed("b1", "A name long enough to need more than one line of this narrow label");
    // Set but empty, which differs from having no emoji set. Both must end in the mark without
    // one.
    brain.emoji = "";
    BrainLabel label(brain);
    EXPECT_DOUBLE_EQ(label.mark().scaledSize(), BrainLabel::markSize);
    EXPECT_TRUE(label.mark().look().emoji.isEmpty());  // an empty emoji counts as none
    EXPECT_TRUE(isHiddenFromAccessibility(label.mark()));
    EXPECT_EQ(label.name().lineLimit(), 1);
    EXPECT_EQ(label.layout()->spacing(), BrainLabel::spacing);
    // 160 is far too narrow for this name, so the check below shows that it is kept to one line
    // and not wrapped.
    label.resize(160, label.sizeHint().height());
    EXPECT_EQ(label.name().visibleLines().size(), 1);
}

}  // namespace
