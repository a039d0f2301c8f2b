// The editor sheets' button bar in a real window-modal dialog: which
// buttons show and where, Escape and Return, and a disabled save.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Vevu/screens/common/KeyHint.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace {

// Puts the bar into an open dialog and drives it with key and mouse events, while its two actions
// merely count into saves_ and cancels_. Because those actions close nothing, a sheet that
// disappears in these tests was closed by the dialog itself. openSheet has to run before press and
// inSheet, which use the field and the sheet it makes; calling it again replaces the sheet but
// leaves the counters as they are. The last test builds its own dialog, since there an action
// deletes it.
class SheetButtonsTest : public fixtures::WidgetTest {
protected:
    // A sheet holding a name field over the bar, opened and active, with the
    // field focused as an editor sheet opens.
    SheetButtons& openSheet(const QString& cancelTitle, bool saveDisabled, bool canSave) {
        // Replacing the pointer deletes an earlier sheet with its children, so a bar reference
        // from a previous call is no longer valid.
        sheet_ = std::make_unique<QDialog>();
        sheet_->setWindowModality(Qt::WindowModal);
        auto* column = new QVBoxLayout(sheet_.get());
        field_ = new QLineEdit(sheet_.get());
        field_->setAccessibleName(QStringLiteral("Name"));
        column->addWidget(field_);
        // Left empty when there is no save action; the bar then makes no save button.
        std::function<void()> save;
        if (canSave) save = [this] { ++saves_; };
        auto* buttons = new SheetButtons(
            cancelTitle, saveDisabled, [this] { ++cancels_; }, save, sheet_.get());
        column->addWidget(buttons);
        sheet_->resize(420, 160);
        sheet_->open();
        sheet_->activateWindow();
        // Focus and key handling need the window to be active. EXPECT is used because ASSERT
        // cannot return from a function that has a result.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet_.get()));
        field_->setFocus();
        return *buttons;
    }
    // Keys go to the name field, not to the bar, so the bar has to react to them from elsewhere in
    // the sheet.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field_, key, modifiers);
        QCoreApplication::processEvents();
    }
    // Brings widgets with different parents into the sheet's coordinates, so that their edges can
    // be compared.
    [[nodiscard]] QRect inSheet(const QWidget& widget) const {
        return QRect(widget.mapTo(sheet_.get(), QPoint(0, 0)), widget.size());
    }

    std::unique_ptr<QDialog> sheet_;
    QLineEdit* field_ = nullptr;
    int saves_ = 0;
    int cancels_ = 0;
};

TEST_F(SheetButtonsTest, WithoutASaveActionOnlyTheCancelButtonShowsAtTheTrailingEdge) {
    SheetButtons& buttons = openSheet(QStringLiteral("Done"), false, false);
    EXPECT_EQ(buttons.saveButton(), nullptr);
    EXPECT_EQ(buttons.findChildren<QPushButton*>().size(), 1);
    EXPECT_TRUE(buttons.cancelButton().isVisible());
    EXPECT_EQ(buttons.cancelButton().text(), QStringLiteral("Done"));
    // QRect::right() is left + width - 1. Both sides carry the same -1, so the difference is
    // exactly the padding.
    EXPECT_EQ(inSheet(buttons.cancelButton()).right(), inSheet(buttons).right() - SheetButtons::padding);
    EXPECT_EQ(buttons.layout()->contentsMargins(),
              QMargins(SheetButtons::padding, SheetButtons::padding, SheetButtons::padding, SheetButtons::padding));
    // Return has nothing to press.
    press(Qt::Key_Return);
    EXPECT_EQ(cancels_, 0);
}

TEST_F(SheetButtonsTest, SaveIsTheDefaultButtonBesideCancelAndBothAreNamed) {
    SheetButtons& buttons = openSheet(QStringLiteral("Cancel"), false, true);
    ASSERT_NE(buttons.saveButton(), nullptr);
    QPushButton& save = *buttons.saveButton();
    EXPECT_EQ(save.text(), QStringLiteral("Save"));
    EXPECT_TRUE(save.isDefault());
    EXPECT_FALSE(buttons.cancelButton().isDefault());
    EXPECT_LT(inSheet(buttons.cancelButton()).right(), inSheet(save).left());
    EXPECT_EQ(inSheet(save).right(), inSheet(buttons).right() - SheetButtons::padding);
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(*sheet_).empty());
    // Tab goes from the field to Cancel, then to Save, as they stand.
    QTest::keyClick(field_, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &buttons.cancelButton());
    QTest::keyClick(&buttons.cancelButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &save);
}

TEST_F(SheetButtonsTest, KeyHintsUseTheDesktopsShortcutText) {
    // A hint is the shortcut's text in parentheses; a standard key such as Save is first resolved
    // to the platform's own combination.
    EXPECT_EQ(keyHint(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return)), QStringLiteral("(Ctrl+Shift+Return)"));
    EXPECT_EQ(keyHint(QKeySequence(QKeySequence::Save)), QStringLiteral("(Ctrl+S)"));
}

TEST_F(SheetButtonsTest, EscapeCancelsAndReturnSavesOnlyWhileSavingIsEnabled) {
    struct Case {
        const char* name;
        bool canSave;
        bool saveDisabled;
        int savesOnReturn;
    };
    for (const Case& c : {Case{"no save", false, false, 0}, Case{"save enabled", true, false, 1},
                          Case{"save disabled", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        // The counters outlive a round of the loop, so they start again from zero here.
        saves_ = cancels_ = 0;
        SheetButtons& buttons = openSheet(QStringLiteral("Cancel"), c.saveDisabled, c.canSave);
        if (c.canSave) {
            EXPECT_TRUE(buttons.saveButton()->isVisible());
            EXPECT_EQ(buttons.saveButton()->isEnabled(), !c.saveDisabled);
        }

        press(Qt::Key_Return);
        // The keypad's Enter is a key code of its own and has to behave like Return.
        press(Qt::Key_Enter, Qt::KeypadModifier);
        // Two keys were pressed, so an enabled save counts 2 * 1 = 2 and the other cases 0.
        EXPECT_EQ(saves_, 2 * c.savesOnReturn);
        EXPECT_EQ(cancels_, 0);
        // Return never closes the sheet behind the bar's back.
        EXPECT_TRUE(sheet_->isVisible());
        // 0 is the result before anything finishes the dialog; accepting it would have left 1.
        EXPECT_EQ(sheet_->result(), 0);

        press(Qt::Key_Escape);
        // Escape reaches the cancel action once, in place of QDialog's own handling, which would
        // hide the sheet.
        EXPECT_EQ(cancels_, 1);
        // The cancel action decides what Escape closes.
        EXPECT_TRUE(sheet_->isVisible());
    }
}

TEST_F(SheetButtonsTest, EnablingSaveLetsReturnSave) {
    SheetButtons& buttons = openSheet(QStringLiteral("Cancel"), true, true);
    press(Qt::Key_Return);
    EXPECT_EQ(saves_, 0);
    buttons.setSaveDisabled(false);
    press(Qt::Key_Return);
    EXPECT_EQ(saves_, 1);
    buttons.setSaveDisabled(true);
    // The mouse is tried as well as Return: the count stays at the 1 from the enabled press.
    QTest::mouseClick(buttons.saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(saves_, 1);
}

TEST_F(SheetButtonsTest, AnActionMayCloseAndDeleteTheSheetItRunsFrom) {
    sheet_ = std::make_unique<QDialog>();
    // release() gives up ownership, so the fixture does not delete the dialog a second time after
    // the action has. The QPointer turns null when the dialog dies.
    QPointer<QDialog> sheet(sheet_.release());
    auto* column = new QVBoxLayout(sheet);
    // Cancel deletes the dialog at once, and with it the bar whose handler is still running, so
    // the bar must not touch itself after calling the action.
    auto* buttons = new SheetButtons(
        QStringLiteral("Cancel"), false, [&] { delete sheet.data(); }, [&] { sheet->deleteLater(); }, sheet);
    column->addWidget(buttons);
    sheet->open();
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // The key goes to the bar because this sheet has no name field.
    QTest::keyClick(buttons, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.isNull());
}

}  // namespace
}  // namespace vevu
