// The permission window: its size rules, its look, and that this desktop's
// checks answer without ever showing it.
#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "Vevu/services/speech/DesktopPermissionPlatform.hpp"
#include "Vevu/services/speech/PermissionFlow.hpp"
#include "Vevu/services/speech/PermissionWindow.hpp"
#include "support/ModelRuntime.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::speech {
namespace {

// Checks the real Qt window by itself, then the real desktop platform under PermissionFlow. The
// window tests build it from a message and an anchor frame and read back its geometry, colours and
// label. The desktop tests give the platform a function that says whether there is an audio input,
// run the flow, and look through the application's widgets to prove that no window appeared.
class PermissionWindowTest : public fixtures::WidgetTest {};

TEST_F(PermissionWindowTest, TakesTheAnchorsPlaceWidenedAndHeightenedWhenSmall) {
    struct FrameCase {
        WindowFrame anchor;
        WindowFrame frame;
    };
    // Width and height are judged separately: a width under 320 becomes 420, a height under 180
    // becomes 220. So 300 by 200 turns into 420 by 200, and 500 by 100 into 500 by 220, while 320
    // by 180 stays as it is.
    const std::vector<FrameCase> cases = {
        {{0, 0, 420, 220}, {0, 0, 420, 220}},          // no panel: the default anchor
        {{50, 60, 300, 200}, {50, 60, 420, 200}},      // too narrow only
        {{50, 60, 420, 560}, {50, 60, 420, 560}},      // the panel's own size
        {{10, 20, 319, 179}, {10, 20, 420, 220}},      // both just below
        {{10, 20, 320, 180}, {10, 20, 320, 180}},      // both just enough
        {{-30, 700, 500, 100}, {-30, 700, 500, 220}},  // too low only; the origin never moves
    };
    for (const FrameCase& c : cases) {
        PermissionWindow window("macOS is asking for the microphone.", c.anchor);
        // The window is never shown here, so its size must be settled by the constructor.
        EXPECT_EQ(window.geometry(), QRect(c.frame.x, c.frame.y, c.frame.width, c.frame.height));
    }
}

TEST_F(PermissionWindowTest, ShowsItsMessageCentredOnAWarmOffWhite) {
    PermissionWindow window("macOS is asking to transcribe on this Mac.", {0, 0, 300, 100});
    window.show();
    // Lets the layout run; before that the label's geometry would not be its final one.
    QApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), "Vevu");
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 248, 234));
    EXPECT_TRUE(window.autoFillBackground());
    const QLabel& label = window.label();
    EXPECT_EQ(label.text(), "macOS is asking to transcribe on this Mac.");
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
    EXPECT_EQ(label.font().pointSize(), 16);
    EXPECT_GE(label.geometry().left(), 28);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. The 300 by 100
    // anchor gives a window 420 wide, so the label may reach column 391 at most.
    EXPECT_LE(label.geometry().right(), window.width() - 1 - 28);
    // Centred: as much room above the label as below it.
    EXPECT_LE(std::abs(label.geometry().top() - (window.height() - 1 - label.geometry().bottom())), 1);
}

TEST_F(PermissionWindowTest, FallsBackToTheSystemFontWithoutAvenirNext) {
    PermissionWindow window("macOS is asking for the microphone.", {0, 0, 420, 220});
    // QFontInfo tells which font was really matched, while QFont only repeats what was asked for.
    const QFontInfo shown(window.label().font());

    // The tests' fonts have no Avenir Next: the application's family at 16.
    EXPECT_EQ(shown.family(), QFontInfo(QApplication::font()).family());
    EXPECT_EQ(shown.pointSize(), 16);
}

// Qt lists hidden top-level widgets too, so they are filtered out here.
std::vector<QWidget*> visibleWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) shown.push_back(widget);
    }
    return shown;
}

TEST_F(PermissionWindowTest, ThisDesktopGrantsTheMicrophoneAndSpeechWithoutAnyWindow) {
    fixtures::ModelRuntime rt;
    DesktopPermissionPlatform platform([] { return true; });
    PermissionFlow flow(platform, rt.clock);
    int panelCalls = 0;
    // Reading the frame is not counted, as it changes nothing; the other three hooks act on the
    // panel and must stay unused.
    flow.setPanel({.frame =
                       [&] {
                           return std::optional<WindowFrame>(WindowFrame{0, 0, 420, 560});
                       },
                   .suppressFor = [&](double) { ++panelCalls; },
                   .hide = [&] { ++panelCalls; },
                   .bringToFront = [&] { ++panelCalls; }});

    const async::TaskHandle<MicAccess> access = async::spawn(rt.runtime, flow.requestAccess());
    const async::TaskHandle<SpeechAuthorization> speech = async::spawn(rt.runtime, flow.speechPermission());
    // Both checks finish without the clock moving, so neither goes through the timed prompt.
    rt.drain();

    EXPECT_EQ(access.get(), (MicAccess{MicAccess::Kind::allowed, ""}));
    EXPECT_EQ(speech.get(), SpeechAuthorization::authorized);
    EXPECT_TRUE(visibleWindows().empty());
    EXPECT_EQ(panelCalls, 0);
    EXPECT_EQ(platform.activationPolicy(), ActivationPolicy::accessory);
}

TEST_F(PermissionWindowTest, ThisDesktopWithoutAnAudioInputSaysSoInsteadOfRecording) {
    fixtures::ModelRuntime rt;
    // With no input the platform reports a problem, which ends the check before any permission is
    // looked at.
    DesktopPermissionPlatform platform([] { return false; });
    PermissionFlow flow(platform, rt.clock);

    const async::TaskHandle<MicAccess> access = async::spawn(rt.runtime, flow.requestAccess());
    rt.drain();

    EXPECT_EQ(access.get(), (MicAccess{MicAccess::Kind::notAsked, "No microphone was found."}));
    EXPECT_TRUE(visibleWindows().empty());
}

}  // namespace
}  // namespace vevu::speech
