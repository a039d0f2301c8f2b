// The host: "--add" places a card at a free spot and saves; a restart
// restores the cards where they were; removing the last card removes the
// autostart entry and ends the host; a click reaches the opener and nothing
// else; the provider is asked once per card.
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WidgetHostFixture.hpp"
#include "widgets/VevuWidgetView.hpp"

namespace vevu {
namespace widget_host_tests {

using namespace widgets;
using fixtures::readText;
using fixtures::WidgetHostTest;

// Each test drives a host through command-line arguments, restore() or remove(), then compares
// three things: the cards it holds, the placement file and the autostart entry. The fixture owns
// the host and its paths, so a restart is played by dropping one host and building another over
// the same files. Positions are judged against the primary screen, and the parsing of arguments
// and the text of the autostart entry are also tested without a host.
TEST_F(WidgetHostTest, AddArgumentsNameTheCard) {
    struct Case {
        std::vector<std::string> arguments;
        const char* kind;  // none when nothing is added
    };
    // The first "--add" with a value wins: in the third row voice comes before quick, and the
    // unknown "-x" is skipped. The value must be an argument of its own and match exactly, so
    // "Voice" and "--add=quick" add nothing.
    const std::vector<Case> cases = {
        {{"--add", "quick"}, "QuickVevuWidget"},
        {{"--add", "voice"}, "VoiceVevuWidget"},
        {{"-x", "--add", "voice", "--add", "quick"}, "VoiceVevuWidget"},
        {{"--add", "Voice"}, nullptr},
        {{"--add"}, nullptr},
        {{"--add=quick"}, nullptr},
        {{"quick"}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        const auto widget = widgetToAdd(c.arguments);
        ASSERT_EQ(widget.has_value(), c.kind != nullptr);
        if (widget) {
            EXPECT_EQ(widget->kind, c.kind);
        }
    }
    WidgetHost& made = makeHost();
    // "photo" names no widget, so the call returns false and must leave no file behind, not even
    // an empty list.
    EXPECT_FALSE(made.handleArguments({"--add", "photo"}));
    EXPECT_TRUE(made.cards().empty());
    EXPECT_FALSE(std::filesystem::exists(placementPath)) << "nothing placed, nothing written";
}

TEST_F(WidgetHostTest, PlacedCardsAreSavedAndComeBackWhereTheyWereAfterARestart) {
    WidgetHost& first = makeHost();
    ASSERT_TRUE(first.handleArguments({"--add", "quick"}));
    ASSERT_TRUE(first.handleArguments({"--add", "voice"}));
    ASSERT_EQ(first.cards().size(), 2U);
    // Cards are listed in the order they were added, here and again after the restart.
    WidgetCard& quick = *first.cards()[0];
    WidgetCard& voice = *first.cards()[1];
    EXPECT_EQ(quick.size(), QSize(344, 160));
    EXPECT_EQ(voice.size(), QSize(160, 160));
    EXPECT_FALSE(quick.geometry().intersects(voice.geometry())) << "each new card at a free spot";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(quick.geometry()));
    EXPECT_TRUE(area.contains(voice.geometry()));
    EXPECT_EQ(first.providerRequests(), 2) << "asked once per card placed";
    EXPECT_TRUE(quick.isVisible());
    EXPECT_TRUE(quick.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(quick.windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
    EXPECT_EQ(quick.windowType(), Qt::Tool);
    EXPECT_TRUE(quick.testAttribute(Qt::WA_TranslucentBackground));

    const std::string saved = readText(placementPath);
    // The pattern ties x to its kind and relies on JSON without spaces. The y value is covered by
    // the comparison of positions after the restart.
    EXPECT_NE(saved.find("\"kind\":\"QuickVevuWidget\",\"x\":" + std::to_string(quick.x())), std::string::npos);
    EXPECT_NE(saved.find("\"kind\":\"VoiceVevuWidget\",\"x\":" + std::to_string(voice.x())), std::string::npos);
    // Copied by value, because the references into the first host must not be used once it is
    // reset.
    const QPoint quickAt = quick.pos();
    const QPoint voiceAt = voice.pos();

    // makeHost() builds the new host before its assignment destroys the old one. Resetting first
    // keeps two hosts from being alive over the same files.
    host.reset();
    WidgetHost& second = makeHost();
    second.restore();
    ASSERT_EQ(second.cards().size(), 2U);
    EXPECT_EQ(second.cards()[0]->widget().kind, "QuickVevuWidget");
    EXPECT_EQ(second.cards()[0]->pos(), quickAt);
    EXPECT_EQ(second.cards()[1]->pos(), voiceAt);
    EXPECT_NE(dynamic_cast<VoiceVevuWidgetView*>(&second.cards()[1]->view()), nullptr);
}

TEST_F(WidgetHostTest, ACardOffEveryScreenComesBackOntoThePrimaryOne) {
    WidgetHost& made = makeHost();
    // Written after the host is built, so restore() has to read the file when it is called.
    PlacementFile(placementPath).write({{"VoiceVevuWidget", 90'000, -40'000}});
    made.restore();
    ASSERT_EQ(made.cards().size(), 1U);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(made.cards()[0]->geometry()));
}

TEST_F(WidgetHostTest, TheAutostartEntryLivesWhileACardIsPlaced) {
    WidgetHost& made = makeHost();
    made.handleArguments({"--add", "voice"});
    made.handleArguments({"--add", "quick"});
    ASSERT_TRUE(std::filesystem::exists(autostartPath));
    EXPECT_EQ(fixtures::modeOf(autostartPath), 0600U);
    const std::string entry = readText(autostartPath);
    // The program path holds a space, so Exec must quote it. The newlines in the pattern pin it to
    // a whole line.
    EXPECT_NE(entry.find("\nExec=\"/opt/vevu tools/vevu-widgets\"\n"), std::string::npos) << entry;
    const std::string validate = "desktop-file-validate '" + autostartPath.string() + "'";
    EXPECT_EQ(std::system(validate.c_str()), 0);

    made.remove(*made.cards()[0]);
    EXPECT_TRUE(std::filesystem::exists(autostartPath)) << "one card is left";
    EXPECT_EQ(lastRemovals, 0);
    // The list shrinks at once, so index 0 is now the second card.
    made.remove(*made.cards()[0]);
    EXPECT_FALSE(std::filesystem::exists(autostartPath));
    EXPECT_EQ(readText(placementPath), R"({"cards":[]})");
    EXPECT_EQ(lastRemovals, 1) << "the host ends with its last card";
}

TEST_F(WidgetHostTest, AProgramPathTheEntryCannotHoldIsNeverWritten) {
    // In an Exec line these characters have a meaning of their own: "$(" starts a command, a quote
    // ends the argument, "%" starts a field code, a backslash escapes, and a newline would begin a
    // second Exec key. The empty path names no program.
    for (const char* program : {"/tmp/$(touch pwned)/w", "/tmp/a\"b", "/tmp/100%", "/tmp/a\\b", "/tmp/a\nExec=x", ""}) {
        SCOPED_TRACE(program);
        EXPECT_FALSE(AutostartEntry::text(program));
        const AutostartEntry entry(autostartPath, program);
        entry.set(true);
        EXPECT_FALSE(std::filesystem::exists(autostartPath));
    }
    EXPECT_TRUE(AutostartEntry::text("/usr/bin/vevu-widgets"));
}

TEST_F(WidgetHostTest, AFaultyPlacementFileNeverStopsTheHost) {
    std::filesystem::create_directories(placementPath.parent_path());
    fixtures::writeText(placementPath, "{\"cards\": [" + std::string(200, '{'));
    WidgetHost& made = makeHost();
    made.restore();
    EXPECT_TRUE(made.cards().empty());
    // Adding after the failed restore must still save, and the file then reads back with that one
    // card.
    made.handleArguments({"--add", "quick"});
    EXPECT_EQ(made.cards().size(), 1U);
    EXPECT_EQ(PlacementFile(placementPath).read().placements.size(), 1U);
}

}  // namespace widget_host_tests
}  // namespace vevu
