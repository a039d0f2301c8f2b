#include <gtest/gtest.h>

#include <string>

#include "parsing/CaptureTestSupport.hpp"
#include "parsing/ReminderCopy.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

// Wednesday 11 June 2025, 10:00 in New York.
constexpr double kNow = localMs(2025, 6, 11, 10, 0, -4);

struct CopyCase {
    const char* text;
    const char* subject;
    const char* sentence;
};

class ReminderWording : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ReminderWording, SubjectAndSentence) {
    const CopyCase& c = GetParam();
    EXPECT_EQ(ReminderCopy::subject(c.text, kNow, newYork()), c.subject) << c.text;
    EXPECT_EQ(ReminderCopy::make(c.text, kNow, newYork()), c.sentence) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderWording,
    ::testing::Values(
        // The date phrase and the trigger words go, the full stop too.
        CopyCase{"Remind me to call Bob tomorrow.", "call Bob", "Don't forget to call Bob"},
        // Only the first character is lower-cased.
        CopyCase{"Please don't forget to Email Anna!!", "email Anna", "Don't forget to email Anna"},
        CopyCase{"To buy milk", "buy milk", "Don't forget to buy milk"},
        CopyCase{"please remind me to pay rent", "pay rent", "Don't forget to pay rent"},
        CopyCase{"DO NOT FORGET TO  file taxes", "file taxes", "Don't forget to file taxes"},
        CopyCase{"Pay rent\ndetails", "pay rent", "Don't forget to pay rent"},
        // Nothing follows the trigger words, so they stay, and are not doubled.
        CopyCase{"Don't forget to.", "don't forget to", "Don't forget to"},
        CopyCase{"don't forget to water plants", "water plants", "Don't forget to water plants"},
        // Only the first trigger goes; what is left is not doubled.
        CopyCase{"remind me to don't forget to water plants", "don't forget to water plants",
                 "Don't forget to water plants"},
        // Punctuation alone falls back to the first line as typed.
        CopyCase{"...", "...", "Don't forget to ..."}, CopyCase{"!!", "!!", "Don't forget to !!"},
        // Only the straight apostrophe is the trigger.
        CopyCase{"Don\u2019t forget to call", "don\u2019t forget to call", "Don't forget to don\u2019t forget to call"},
        // A full stop carrying a combining mark is not a full stop.
        CopyCase{"ping Ana.\u0301", "ping Ana.\u0301", "Don't forget to ping Ana.\u0301"},
        // Lower-casing may lengthen the first character; the rest is kept.
        CopyCase{"\u0130stanbul trip", "i\u0307stanbul trip", "Don't forget to i\u0307stanbul trip"},
        CopyCase{"", "", "Don't forget to "}, CopyCase{"  \n  ", "", "Don't forget to "}));

TEST(ReminderCopy, ReadsTheDateAgainstTheGivenClock) {
    // "today at 9am" has passed at 10:00, yet the phrase is still cut out.
    EXPECT_EQ(ReminderCopy::subject("Call mom today at 9am", kNow, newYork()), "call mom");
}

TEST(ReminderCopy, DefaultsToTheWallClockAndCurrentCalendar) {
    EXPECT_EQ(ReminderCopy::subject("Remind me to call Bob tomorrow."), "call Bob");
}

TEST(ReminderCopy, DefaultChannels) {
    const std::pair<NoteSource, const char*> cases[] = {
        {NoteSource::sms, "sms"},      {NoteSource::api, "api"},     {NoteSource::mobile, "push"},
        {NoteSource::web, "email"},    {NoteSource::email, "email"}, {NoteSource::extensionSource, "email"},
        {NoteSource::pocket, "email"}, {NoteSource::mcp, "email"},
    };
    for (const auto& [source, channel] : cases) EXPECT_EQ(ReminderCopy::defaultChannel(source), channel);
}

}  // namespace
}  // namespace vevu
