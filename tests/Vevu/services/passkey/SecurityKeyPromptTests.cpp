// Where the security-key prompt stands without the panel, and what it
// calls when the user leaves it or the sign-in closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "Vevu/services/passkey/SecurityKeyPrompt.hpp"

namespace vevu::passkey {
namespace {

// Shows real prompt windows and checks where they stand and how often they call back. Positions
// are compared by the distance between centres, the horizontal and vertical offsets added
// together, with 4 pixels allowed.
int distance(const QPoint& a, const QPoint& b) { return (a - b).manhattanLength(); }

TEST(SecurityKeyPrompt, WithoutAnAnchorItStandsOverTheActiveWindowElseMidScreen) {
    {
        SecurityKeyPrompt prompt("vevu.app", [] {});
        // An active window left over from elsewhere would draw the prompt to itself and spoil the
        // check against the screen.
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        prompt.showOver(nullptr);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(distance(prompt.frameGeometry().center(), screen.center()), 4);
        prompt.dismiss();
    }
    QWidget window;
    window.setGeometry(40, 60, 800, 500);
    window.show();
    window.activateWindow();
    // Activation happens through the window system and takes time; the prompt must not look for
    // the active window before it is done.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SecurityKeyPrompt prompt("vevu.app", [] {});
    prompt.showOver(nullptr);
    EXPECT_LE(distance(prompt.frameGeometry().center(), window.frameGeometry().center()), 4);
    prompt.dismiss();
}

TEST(SecurityKeyPrompt, LeavingCallsOnCancelOnceAndClosingFromCodeNever) {
    int cancels = 0;
    SecurityKeyPrompt prompt("vevu.app", [&cancels] { ++cancels; });
    prompt.showOver(nullptr);
    EXPECT_EQ(prompt.cancelButton().accessibleName(), "Cancel");
    QTest::mouseClick(&prompt.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(prompt.isVisible());
    // Shown again so that close() acts on a visible window; the count must still stay at 1.
    prompt.show();
    prompt.close();  // the window's close after Cancel calls nothing more
    EXPECT_EQ(cancels, 1);

    int dismissedCancels = 0;
    SecurityKeyPrompt dismissed("vevu.app", [&dismissedCancels] { ++dismissedCancels; });
    dismissed.showOver(nullptr);
    // The way the sign-in itself closes the prompt: it hides the window without reporting a
    // cancel.
    dismissed.dismiss();
    EXPECT_FALSE(dismissed.isVisible());
    EXPECT_EQ(dismissedCancels, 0);
}

}  // namespace
}  // namespace vevu::passkey
