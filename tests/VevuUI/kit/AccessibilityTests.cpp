/*
 * Reads widgets back through Qt's accessibility layer and compares the name, role and state that
 * it reports. SelectableRow stands for a control that paints itself: it supplies its facts through
 * accessibleFacts and announces a change of selection, and the tests then read it again. The
 * others cover labels, decorations marked as hidden, and the search for interactive widgets
 * without a name. Where the invisible state is compared, the window is shown first, since an
 * unshown widget would read as invisible anyway.
 */
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "kit/AccessibilityHidden.hpp"
#include "kit/AccessibleControl.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::readAccessible;

namespace {

class Accessibility : public fixtures::WidgetTest {};

// A painted control of the kind later widgets are: a selectable row.
class SelectableRow : public QWidget, public AccessibleControl {
public:
    explicit SelectableRow(QString name, QWidget* parent = nullptr) : QWidget(parent), name_(std::move(name)) {
        setFocusPolicy(Qt::StrongFocus);
    }

    // The member is stored before the announcement, so whoever reads the facts in response already
    // gets the new value. `changed` names the state that changed, not its value: its selected bit
    // is set to true on deselection as well.
    void setSelected(bool selected) {
        selected_ = selected;
        QAccessible::State changed;
        changed.selected = true;
        announceStateChange(*this, changed);
    }

    // Built from the members on each call, so nothing has to be refreshed after setSelected. The
    // two trailing flags are selectable, here constant, and selected.
    [[nodiscard]] AccessibleFacts accessibleFacts() const override {
        return {QAccessible::ListItem, name_, true, selected_};
    }

private:
    QString name_;
    bool selected_ = false;
};

}  // namespace

TEST_F(Accessibility, PaintedControlsTellNameRoleAndSelection) {
    SelectableRow row(QStringLiteral("Work"));
    ASSERT_TRUE(fixtures::showAndWait(row));  // Qt reports hidden widgets invisible
    auto reading = readAccessible(row);
    EXPECT_EQ(reading.name, QStringLiteral("Work"));
    EXPECT_EQ(reading.role, QAccessible::ListItem);
    EXPECT_TRUE(reading.state.selectable);
    EXPECT_FALSE(reading.state.selected);
    EXPECT_FALSE(reading.state.invisible);

    row.setSelected(true);
    EXPECT_TRUE(readAccessible(row).state.selected);
    // A name set on the widget wins over the control's own.
    row.setAccessibleName(QStringLiteral("Work brain"));
    EXPECT_EQ(readAccessible(row).name, QStringLiteral("Work brain"));
}

TEST_F(Accessibility, TextLabelsReadTheirText) {
    TextLabel label(QStringLiteral("Plan the offsite"), TextStyle::headline);
    EXPECT_EQ(readAccessible(label).name, QStringLiteral("Plan the offsite"));
    EXPECT_EQ(readAccessible(label).role, QAccessible::StaticText);
    label.setText(QStringLiteral("Call Mia"));
    // Read again after setText: the name must follow the text without any call to
    // setAccessibleName.
    EXPECT_EQ(readAccessible(label).name, QStringLiteral("Call Mia"));
    EXPECT_FALSE(readAccessible(label).state.selectable);
}

TEST_F(Accessibility, HiddenDecorationsReportTheInvisibleState) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* glyph = new QLabel(QStringLiteral("#"));
    auto* mark = new TextLabel(QStringLiteral("\u2605"), TextStyle::footnote);
    auto* title = new TextLabel(QStringLiteral("Work"), TextStyle::body);
    layout->addWidget(glyph);
    layout->addWidget(mark);
    layout->addWidget(title);
    row.setAccessibleName(QStringLiteral("Work"));
    ASSERT_TRUE(fixtures::showAndWait(row));  // Qt reports hidden widgets invisible

    // Marked after Qt has already described the glyph: the mark still counts.
    EXPECT_FALSE(readAccessible(*glyph).state.invisible);
    hideFromAccessibility(*glyph);
    hideFromAccessibility(*mark);
    EXPECT_TRUE(isHiddenFromAccessibility(*glyph));
    EXPECT_TRUE(readAccessible(*glyph).state.invisible);
    EXPECT_TRUE(readAccessible(*mark).state.invisible);
    EXPECT_FALSE(readAccessible(*title).state.invisible);
    // The title's text is "Work" too, so two widgets answer to that name; the search must return
    // the outer row.
    EXPECT_EQ(fixtures::findByAccessibleName(row, QStringLiteral("Work")), &row);

    // Passing false takes the mark back.
    hideFromAccessibility(*glyph, false);
    hideFromAccessibility(*mark, false);
    EXPECT_FALSE(readAccessible(*glyph).state.invisible);
    EXPECT_FALSE(readAccessible(*mark).state.invisible);
    EXPECT_EQ(readAccessible(*glyph).name, QStringLiteral("#"));  // Qt's own description again
}

TEST_F(Accessibility, InteractiveWidgetsWithoutANameAreFound) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* named = new SelectableRow(QStringLiteral("Work"));
    auto* unnamed = new SelectableRow(QString());
    auto* button = new QPushButton(QStringLiteral("Save"));
    auto* iconButton = new QPushButton();
    layout->addWidget(named);
    layout->addWidget(unnamed);
    layout->addWidget(button);
    layout->addWidget(iconButton);
    layout->addWidget(new TextLabel(QString(), TextStyle::body));  // not interactive

    // The vectors compare in order, so the widgets are expected in the order they were added.
    // "Save" counts as a name because Qt takes a button's name from its text; the icon button has
    // no text and is listed until it is given a name.
    EXPECT_EQ(fixtures::unnamedInteractiveWidgets(window), (std::vector<QWidget*>{unnamed, iconButton}));
    iconButton->setAccessibleName(QStringLiteral("Add"));
    EXPECT_EQ(fixtures::findByAccessibleName(window, QStringLiteral("Add")), iconButton);
    EXPECT_EQ(fixtures::unnamedInteractiveWidgets(window), std::vector<QWidget*>{unnamed});
}
