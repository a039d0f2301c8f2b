/*
 * Drives the two add rows with real key and mouse events: text typed into the inner line edit
 * goes, trimmed, to the row's action on Return or Enter, and the field empties and keeps the
 * focus. Most tests build their row through place, which puts it in a shown, active window beside
 * a second line edit, and pass recorder as the action so that submissions collect in `added`.
 * Tests that need several rows in turn make a window for each pass. The sub-item row also reports
 * edits and focus changes, which a caller can feed back into it.
 */
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/AddSubItemField.hpp"
#include "kit/AddThoughtTodoField.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

// A window holding the field under test and a button to take the focus
// elsewhere; shown and active, so keys and focus behave as on a desktop.
class AddItemFieldsTest : public fixtures::WidgetTest {
protected:
    // Call it once per test: it gives `window` its layout, and a widget can have only one.
    // Ownership passes from the unique_ptr to the window when the field is added to the layout, so
    // the returned reference lasts as long as the window keeps that child.
    template <class Field>
    Field& place(std::unique_ptr<Field> made) {
        auto* layout = new QVBoxLayout(&window);
        other = new QLineEdit;
        other->setAccessibleName(QStringLiteral("Other"));
        layout->addWidget(other);
        Field* field = made.release();
        layout->addWidget(field);
        window.resize(300, 100);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(fixtures::showAndWait(window));
        // A widget gets the keyboard focus only while its window is active; without this wait, the
        // setFocus and hasFocus steps of the tests would depend on timing.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return *field;
    }

    // Collects what `add` receives.
    AddItemRow::AddAction recorder() {
        // The action refers to the fixture and appends, so submissions from several rows of one
        // test gather in the same list; a test that checks each row by itself has to clear it
        // first.
        return [this](const QString& text) { added.push_back(text); };
    }

    // Keys go to the inner line edit, not to the row around it, and the focus is set there first.
    static void type(AddItemRow& row, const QString& text) {
        row.field().setFocus();
        QTest::keyClicks(&row.field(), text);
    }

    QWidget window;
    QLineEdit* other = nullptr;
    QStringList added;
};

// The point at the middle of the row's plus, in the row's coordinates.
QPoint plusCentre(const AddItemRow& row) {
    // The plus occupies a square at the row's left edge whose side follows the field's font. With
    // a side of 17 in a row 30 high, the point is (8, 15), as both halves are cut to whole
    // numbers.
    const int side = static_cast<int>(iconSide(row.field().font()));
    return {side / 2, row.height() / 2};
}

}  // namespace

TEST_F(AddItemFieldsTest, ReturnAddsTheTrimmedTextOnceEmptiesTheFieldAndKeepsTheFocus) {
    for (const bool subItem : {true, false}) {
        added.clear();
        // Each pass has its own window, which takes the row with it when the pass ends.
        QWidget fresh;
        AddItemRow* row = nullptr;
        auto* layout = new QVBoxLayout(&fresh);
        if (subItem) {
            row = new AddSubItemField(QString(), false, recorder());
        } else {
            row = new AddThoughtTodoField(recorder());
        }
        layout->addWidget(row);
        ASSERT_TRUE(fixtures::showAndWait(fresh));
        fresh.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
        // Spaces and a tab surround the words, while the single spaces between them must survive:
        // the action is expected to get "Book the venue".
        type(*row, QStringLiteral("   Book the venue \t "));
        QTest::keyClick(&row->field(), Qt::Key_Return);
        EXPECT_EQ(added, QStringList{QStringLiteral("Book the venue")}) << subItem;
        EXPECT_TRUE(row->field().text().isEmpty()) << subItem;
        EXPECT_TRUE(row->field().hasFocus()) << subItem;
        // The next one at once.
        QTest::keyClicks(&row->field(), QStringLiteral("Send the list"));
        // Key_Return is the main key and Key_Enter the one on the keypad; both have to submit. The
        // text before it was typed without setting the focus again, so it arrives only if the
        // first submission left the focus in place.
        QTest::keyClick(&row->field(), Qt::Key_Enter);
        // Comparing the whole list also shows that neither key press added its text twice.
        EXPECT_EQ(added, (QStringList{QStringLiteral("Book the venue"), QStringLiteral("Send the list")})) << subItem;
    }
}

TEST_F(AddItemFieldsTest, BlankTextStaysAsTypedAndAddsNothing) {
    AddThoughtTodoField& field = place(std::make_unique<AddThoughtTodoField>(recorder()));
    // Nothing at all, plain spaces, and a mix with a no-break space and an em space. All trim to
    // an empty string, for which the action must not run and the text must not be cleared.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral(" \u00a0\u2003 ")}) {
        // The blank of the previous pass is still in the field, as the test demands, and insert
        // would add to it.
        field.field().setText(QString());
        field.field().setFocus();
        // QtTest types ASCII keys only; the other spaces are inserted as an
        // input method would.
        field.field().insert(blank);
        QTest::keyClick(&field.field(), Qt::Key_Return);
        EXPECT_TRUE(added.isEmpty());
        EXPECT_EQ(field.text(), blank);
        EXPECT_TRUE(field.field().hasFocus());
    }
}

TEST_F(AddItemFieldsTest, AClickOnThePlusFocusesTheFieldAndNeverAdds) {
    AddSubItemField& subItem = place(std::make_unique<AddSubItemField>(QStringLiteral("Draft"), false, recorder()));
    QSignalSpy focus(&subItem, &AddSubItemField::focusedChanged);
    // Puts the focus elsewhere so that the click has a change to cause. The single report expected
    // below also means that this step itself reported nothing.
    other->setFocus();
    ASSERT_FALSE(subItem.field().hasFocus());
    QTest::mouseClick(&subItem, Qt::LeftButton, {}, plusCentre(subItem));
    EXPECT_TRUE(subItem.field().hasFocus());
    EXPECT_TRUE(added.isEmpty());
    // The field holds a draft that Return would submit; after the click it must still be there,
    // unsent.
    EXPECT_EQ(subItem.text(), QStringLiteral("Draft"));
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus.takeFirst().at(0).toBool(), true);
    EXPECT_TRUE(subItem.focused());
}

TEST_F(AddItemFieldsTest, AClickOnTheThoughtTodoPlusFocusesItsField) {
    AddThoughtTodoField& field = place(std::make_unique<AddThoughtTodoField>(recorder()));
    other->setFocus();
    QTest::mouseClick(&field, Qt::LeftButton, {}, plusCentre(field));
    EXPECT_TRUE(field.field().hasFocus());
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(AddItemFieldsTest, TheCallersDraftIsEmptyAndItsFocusTrueAfterASubmission) {
    // The caller's state, as a todo editor keeps it, fed back as it changes.
    QString draft = QStringLiteral("Pa");
    bool focused = false;
    AddSubItemField& field = place(std::make_unique<AddSubItemField>(draft, focused, recorder()));
    // Ends the connections before the caller's state goes.
    const QObject caller;
    // Writes the text back into the field while the field is still reporting it. That works only
    // because setText does not report in turn; otherwise the two would call each other without
    // end.
    QObject::connect(&field, &AddSubItemField::textEdited, &caller, [&](const QString& text) {
        draft = text;
        field.setText(draft);
    });
    QObject::connect(&field, &AddSubItemField::focusedChanged, &caller, [&](bool now) {
        focused = now;
        field.setFocused(focused);
    });
    EXPECT_EQ(field.text(), QStringLiteral("Pa"));
    field.setFocused(true);
    // A set is not reported back.
    EXPECT_FALSE(focused);
    // Set by hand because setFocused reported nothing. If it stayed false, the check after the
    // focus leaves would pass even without a signal.
    focused = true;
    QTest::keyClicks(&field.field(), QStringLiteral("ck "));
    // The draft is the raw text, trailing space included: "Pa" and "ck " give "Pack ". Trimming
    // happens only on submission, where the action gets "Pack".
    EXPECT_EQ(draft, QStringLiteral("Pack "));
    // The focus leaves and comes back through a click: both reported.
    other->setFocus();
    EXPECT_FALSE(focused);
    QTest::mouseClick(&field, Qt::LeftButton, {}, plusCentre(field));
    EXPECT_TRUE(focused);
    QTest::keyClick(&field.field(), Qt::Key_End);
    QTest::keyClick(&field.field(), Qt::Key_Return);
    EXPECT_EQ(added, QStringList{QStringLiteral("Pack")});
    // Only the textEdited handler changes `draft`, so an empty draft shows that emptying the field
    // after a submission is reported as an edit, unlike a setText by the caller.
    EXPECT_TRUE(draft.isEmpty());
    EXPECT_TRUE(focused);
    EXPECT_TRUE(field.field().hasFocus());
}

TEST_F(AddItemFieldsTest, TheCallerSetsTheDraftAndTheFocus) {
    AddSubItemField& field = place(std::make_unique<AddSubItemField>(QString(), false, recorder()));
    QSignalSpy edits(&field, &AddSubItemField::textEdited);
    QSignalSpy focus(&field, &AddSubItemField::focusedChanged);
    field.setText(QStringLiteral("Chargers"));
    field.setFocused(true);
    EXPECT_TRUE(field.field().hasFocus());
    // Three is in the middle of the eight letters. A plain QLineEdit::setText would move the caret
    // to the end, so a caller that feeds each edit back would lose its place while typing inside
    // the text.
    field.field().setCursorPosition(3);
    // The text already shown keeps its caret.
    field.setText(QStringLiteral("Chargers"));
    EXPECT_EQ(field.field().cursorPosition(), 3);
    field.setFocused(false);
    EXPECT_FALSE(field.field().hasFocus());
    // Text and focus were both changed above, but by the caller, and neither change may come back
    // as a signal.
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_TRUE(focus.isEmpty());
}

TEST_F(AddItemFieldsTest, AnActionThatDeletesTheFieldIsSafe) {
    for (const bool outright : {false, true}) {
        // A QPointer becomes null when its object is deleted, which is what the wait below watches
        // for. It is declared before the field because the action captures it by reference, and it
        // is filled once the field exists.
        QPointer<AddThoughtTodoField> field;
        auto* made = new AddThoughtTodoField([&](const QString& text) {
            added.push_back(text);
            if (outright) {
                // Deleting a widget inside its own key handling is not
                // allowed by Qt; the nearest outright form is a queued delete.
                QMetaObject::invokeMethod(
                    field, [&field] { delete field.data(); }, Qt::QueuedConnection);
            } else {
                // As with the queued delete, the field goes only once control is back in the event
                // loop, after the action has returned.
                field->deleteLater();
            }
        });
        field = made;
        QWidget fresh;
        (new QVBoxLayout(&fresh))->addWidget(made);
        ASSERT_TRUE(fixtures::showAndWait(fresh));
        fresh.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
        type(*made, QStringLiteral("Go"));
        QTest::keyClick(&made->field(), Qt::Key_Return);
        // Runs the event loop so that the pending deletion can happen, and keeps the pass alive
        // meanwhile, since the queued call still refers to `field`.
        EXPECT_TRUE(QTest::qWaitFor([&] { return field.isNull(); }, 1000));
    }
    // The list is not cleared between passes: one entry from each way of deleting.
    EXPECT_EQ(added.size(), 2);
}

TEST_F(AddItemFieldsTest, PlusAndTitles) {
    struct Case {
        std::function<std::unique_ptr<AddItemRow>()> make;
        QString title;
        ColorRole plus;
        bool framed;
    };
    const Case cases[] = {
        {[] { return std::make_unique<AddSubItemField>(QString(), false, [](const QString&) {}); },
         QStringLiteral("Add a sub-item"), ColorRole::accent, true},
        {[] { return std::make_unique<AddThoughtTodoField>([](const QString&) {}); }, QStringLiteral("Add a todo"),
         ColorRole::secondary, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<AddItemRow> row = c.make();
        // The row is never shown, so no layout or window gives it a size.
        row->resize(240, row->sizeHint().height());
        EXPECT_EQ(row->field().placeholderText(), c.title);
        EXPECT_EQ(row->field().accessibleName(), c.title);
        EXPECT_EQ(row->field().hasFrame(), c.framed);
        EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(*row).empty());
        // The plus is painted in the row in its colour, before the field.
        const QImage image = fixtures::renderWidget(*row, 2);
        const int side = static_cast<int>(iconSide(row->field().font()));
        // Keeps the field clear of the strip searched below. With a side of 17 the field starts at
        // 29 or later, while the search covers 34 pixels of the double-size image, which is 17
        // points.
        EXPECT_GE(row->field().geometry().left(), side + 12);
        bool inked = false;
        const QColor plus = roleColor(c.plus, *row);
        const QColor background = row->palette().color(QPalette::Window);
        // A role colour may be partly transparent; the pixel then shows it blended with the window
        // behind it, so the expected colour has to be blended too.
        const QColor expected = plus.alpha() == 255 ? plus : fixtures::composite(plus, background);
        for (int x = 0; x < side * 2 && !inked; ++x) {
            for (int y = 0; y < image.height() && !inked; ++y) {
                // One matching pixel is enough, and both loops stop at it. The tolerance allows
                // for rounding in the blend.
                inked = fixtures::sameColor(image.pixelColor(x, y), expected, 2);
            }
        }
        EXPECT_TRUE(inked) << c.title.toStdString();
    }
}
