// Text from data on Qt's own widgets: never a mnemonic, never markup.
#include "kit/PlainText.hpp"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class PlainText : public fixtures::WidgetTest {};

// A widget showing a text, and the object whose accessible name reads it.
struct Shown {
    // Owns the widget, so named stays valid just as long as this struct is alive.
    std::unique_ptr<QWidget> widget;
    QObject* named;
};

using Show = std::function<Shown(const QString&)>;

Shown onButton(const QString& text) {
    auto button = std::make_unique<QPushButton>(text);
    // Taken before the move: braces are evaluated left to right, so button.get() written after
    // std::move(button) would already give null.
    QObject* named = button.get();
    return {std::move(button), named};
}

}  // namespace

TEST_F(PlainText, AmpersandsShowAsTyped) {
    const std::pair<const char*, Show> widgets[] = {
        {"button", onButton},
        {"check box",
         [](const QString& text) {
             auto box = std::make_unique<QCheckBox>(text);
             QObject* named = box.get();
             return Shown{std::move(box), named};
         }},
        {"radio button",
         [](const QString& text) {
             auto radio = std::make_unique<QRadioButton>(text);
             QObject* named = radio.get();
             return Shown{std::move(radio), named};
         }},
        {"group title",
         [](const QString& text) {
             auto group = std::make_unique<QGroupBox>(text);
             QObject* named = group.get();
             return Shown{std::move(group), named};
         }},
    };
    for (const auto& [kind, show] : widgets) {
        for (const QString& text : {QStringLiteral("R&D"), QStringLiteral("&&"), QStringLiteral("Tom & Jerry &")}) {
            // The accessible name has mnemonic markers resolved, so this is a round trip: to read
            // back "&&" the widget has to be given four ampersands. The third text adds an
            // ampersand before a space and one at the very end.
            const Shown shown = show(mnemonicSafe(text));
            EXPECT_EQ(fixtures::readAccessible(*shown.named).name, text) << kind << ": " << text.toStdString();
        }
        // Without it Qt drops the "&" (and makes a shortcut of the D).
        EXPECT_EQ(fixtures::readAccessible(*show(QStringLiteral("R&D")).named).name, QStringLiteral("RD")) << kind;
    }
}

TEST_F(PlainText, MenuItemsShowAmpersandsAsTyped) {
    QMenu menu;
    QAction* action = menu.addAction(mnemonicSafe(QStringLiteral("R&D")));
    // popup returns at once, where exec would block in its own event loop and the checks below
    // would not run.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(menuInterface, nullptr);
    ASSERT_EQ(menuInterface->childCount(), 1);
    EXPECT_EQ(menuInterface->child(0)->text(QAccessible::Name), QStringLiteral("R&D"));
    // No icon text was set, so QAction derives it from the text with the mnemonic markers taken
    // out.
    EXPECT_EQ(action->iconText(), QStringLiteral("R&D"));
    menu.close();
}

TEST_F(PlainText, AnAmpersandMakesNoShortcut) {
    // The raw pass is the control. It shows that Alt+D does reach the button, so silence in the
    // escaped pass means something.
    for (const bool safe : {true, false}) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* button = new QPushButton(safe ? mnemonicSafe(QStringLiteral("R&D")) : QStringLiteral("R&D"));
        column->addWidget(button);
        column->addWidget(new QPushButton(QStringLiteral("Other")));
        QSignalSpy clicks(button, &QPushButton::clicked);
        ASSERT_TRUE(fixtures::showAndWait(window));
        // Shortcuts are matched in the active window, so the key press has to wait for activation.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
        // A mnemonic clicks after a short animation.
        EXPECT_EQ(clicks.wait(400), !safe) << (safe ? "escaped" : "raw");
    }
}

TEST_F(PlainText, ToolTipsShowTheTextAsTyped) {
    const QString cases[] = {
        QStringLiteral("<b>x</b>"),         QStringLiteral("<img src=\"file:///etc/passwd\">"),
        QStringLiteral("a & b &amp; c"),    QStringLiteral("two  spaces  kept"),
        QStringLiteral("Plan the offsite"),
    };
    for (const QString& text : cases) {
        const QString tip = plainToolTip(text);
        // Qt decides by this same test whether a tool tip is HTML. Even "Plan the offsite" must be
        // recognised as rich text, or the escapes in a tip would be shown as they are.
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << text.toStdString();
        QTextDocument shown;
        shown.setHtml(tip);
        // HTML folds runs of spaces into one, so the case with double spaces passes just when the
        // tip asks for them to be kept.
        EXPECT_EQ(shown.toPlainText(), text) << text.toStdString();
    }
    QWidget widget;
    setPlainToolTip(widget, QStringLiteral("<b>x</b>"));
    QTextDocument shown;
    shown.setHtml(widget.toolTip());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("<b>x</b>"));
    // Qt shows no tool tip for an empty string, so a null text must clear the tip and not leave
    // markup around nothing.
    setPlainToolTip(widget, QString());
    EXPECT_TRUE(widget.toolTip().isEmpty());
}
