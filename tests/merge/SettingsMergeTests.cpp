#include <gtest/gtest.h>

#include <limits>

#include "merge/SettingsMerge.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

SnapshotSettings settings(const char* json) { return SnapshotSettings::fromJSON(JSONValue::parse(json)); }
std::string settingsText(const SnapshotSettings& value) { return toJSONText(value.toJSON(), {.sortedKeys = true}); }

struct SettingsCase {
    const char* name;
    const char* local;
    const char* remote;
    bool remoteWins;
    double newer;
    const char* expected;
};

void expectMerges(const SettingsCase& c) {
    const SnapshotSettings merged =
        VaultMerge::mergeSettings(settings(c.local), settings(c.remote), c.remoteWins, c.newer);
    EXPECT_EQ(settingsText(merged), settingsText(settings(c.expected))) << c.name;
}

TEST(MergeSettings, EachPreferenceGoesToItsLaterChange) {
    const SettingsCase cases[] = {
        {"changes on two devices both survive, each with its time",
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":200}})",
         R"({"habitsEnabled":true,"prefsUpdatedAt":{"habitsEnabled":300}})", true, 0,
         R"({"weekStart":"monday","habitsEnabled":true,"prefsUpdatedAt":{"weekStart":200,"habitsEnabled":300}})"},
        {"a later change on the losing side beats the base side",
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":300}})",
         R"({"weekStart":"sunday","prefsUpdatedAt":{"weekStart":200}})", true, 0,
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":300}})"},
        {"equal times above 0 give the base side, here local",
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":100}})",
         R"({"weekStart":"sunday","prefsUpdatedAt":{"weekStart":100}})", false, 0,
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":100}})"},
        {"equal times above 0 give the base side, here remote",
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":100}})",
         R"({"weekStart":"sunday","prefsUpdatedAt":{"weekStart":100}})", true, 0,
         R"({"weekStart":"sunday","prefsUpdatedAt":{"weekStart":100}})"},
        {"a null never replaces a real value, whatever its time", R"({"dismissedComments":{"c1":true}})",
         R"({"dismissedComments":null,"prefsUpdatedAt":{"dismissedComments":500}})", true, 0,
         R"({"dismissedComments":{"c1":true}})"},
        {"a missing value never replaces a real one", R"({"weekStart":"monday"})",
         R"({"prefsUpdatedAt":{"weekStart":500}})", true, 0, R"({"weekStart":"monday"})"},
        {"between null and missing the later change decides: null kept",
         R"({"dismissedComments":null,"prefsUpdatedAt":{"dismissedComments":300}})",
         R"({"prefsUpdatedAt":{"dismissedComments":100}})", true, 0,
         R"({"dismissedComments":null,"prefsUpdatedAt":{"dismissedComments":300}})"},
        {"between null and missing the later change decides: key removed",
         R"({"prefsUpdatedAt":{"dismissedComments":300}})",
         R"({"dismissedComments":null,"prefsUpdatedAt":{"dismissedComments":100}})", true, 0,
         R"({"prefsUpdatedAt":{"dismissedComments":300}})"},
        {"a negative time counts as 0, so the base side keeps its value",
         R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":-5}})", R"({"weekStart":"sunday"})", false, 0,
         R"({"weekStart":"monday"})"},
        {"no times at all: the base side's values and no time map", R"({"weekStart":"monday","aiEnabled":true})",
         R"({"weekStart":"sunday","doneAnimation":false})", false, 900,
         R"({"weekStart":"monday","aiEnabled":true,"doneAnimation":false})"},
    };
    for (const SettingsCase& c : cases) expectMerges(c);
}

TEST(MergeSettings, ARealNameOrThemeBeatsAPlaceholderWhenNeitherSideHasATime) {
    const SettingsCase cases[] = {
        {"a name against none takes the time of the newer side", "{}", R"({"preferredName":"Ada"})", false, 500,
         R"({"preferredName":"Ada","prefsUpdatedAt":{"preferredName":500}})"},
        {"without a newer time the name is stamped 1", "{}", R"({"preferredName":"Ada"})", false, 0,
         R"({"preferredName":"Ada","prefsUpdatedAt":{"preferredName":1}})"},
        {"a newer time that is not finite stamps 1", "{}", R"({"preferredName":"Ada"})", false,
         std::numeric_limits<double>::infinity(), R"({"preferredName":"Ada","prefsUpdatedAt":{"preferredName":1}})"},
        {"a blank name is no name", R"({"preferredName":" \t\n\u00a0\u2028"})", R"({"preferredName":"Ada"})", false, 7,
         R"({"preferredName":"Ada","prefsUpdatedAt":{"preferredName":7}})"},
        {"two names: the base side's, no time", R"({"preferredName":"Bo"})", R"({"preferredName":"Ada"})", false, 7,
         R"({"preferredName":"Bo"})"},
        {"two blank names: the base side's, no time", R"({"preferredName":" "})", R"({"preferredName":""})", true, 7,
         R"({"preferredName":""})"},
        {"a chosen theme beats the default theme", R"({"activeThemeId":"theme-sea"})",
         R"({"activeThemeId":"theme-ink"})", true, 7,
         R"({"activeThemeId":"theme-sea","prefsUpdatedAt":{"activeThemeId":7}})"},
        {"a chosen theme beats an empty theme", R"({"activeThemeId":""})", R"({"activeThemeId":"theme-sea"})", false, 7,
         R"({"activeThemeId":"theme-sea","prefsUpdatedAt":{"activeThemeId":7}})"},
        {"two default themes: the base side's, no time", R"({"activeThemeId":"theme-ink"})", "{}", false, 7,
         R"({"activeThemeId":"theme-ink"})"},
        {"a default theme against none: the base side's, even when that is none", R"({"activeThemeId":"theme-ink"})",
         "{}", true, 7, "{}"},
        {"other preferences know no placeholder", R"({"weekStart":""})", R"({"weekStart":"monday"})", false, 7,
         R"({"weekStart":""})"},
        {"a name with a time is settled by the times", R"({"preferredName":"","prefsUpdatedAt":{"preferredName":9}})",
         R"({"preferredName":"Ada"})", false, 7, R"({"preferredName":"","prefsUpdatedAt":{"preferredName":9}})"},
    };
    for (const SettingsCase& c : cases) expectMerges(c);
}

TEST(MergeSettings, UnknownKeysAndUnmergedSettings) {
    const SettingsCase cases[] = {
        {"an unknown key only the other side has is added", R"({"x":1})", R"({"y":2})", true, 0, R"({"x":1,"y":2})"},
        {"an unknown key on both sides: the other side's only when strictly later",
         R"({"x":"local","prefsUpdatedAt":{"x":5}})", R"({"x":"remote","prefsUpdatedAt":{"x":5}})", true, 0,
         R"({"x":"remote","prefsUpdatedAt":{"x":5}})"},
        {"an unknown key changed later on the other side replaces the base value",
         R"({"x":"local","prefsUpdatedAt":{"x":6}})", R"({"x":"remote","prefsUpdatedAt":{"x":5}})", true, 0,
         R"({"x":"local","prefsUpdatedAt":{"x":6}})"},
        {"times of keys that are not merged keep the later of both", R"({"prefsUpdatedAt":{"x":5,"vault":3,"z":0}})",
         R"({"prefsUpdatedAt":{"x":2,"w":4,"z":-1}})", false, 0, R"({"prefsUpdatedAt":{"x":5,"vault":3,"w":4}})"},
        {"vault, schema version and reminder hour come from the base side",
         R"({"schemaVersion":3,"defaultReminderHour":8,"prefsUpdatedAt":{"schemaVersion":9}})",
         R"({"weekStart":"monday"})", true, 0, R"({"weekStart":"monday","prefsUpdatedAt":{"schemaVersion":9}})"},
        {"the base side keeps its own unmerged settings", R"({"schemaVersion":3,"defaultReminderHour":8})",
         R"({"schemaVersion":4})", false, 0, R"({"schemaVersion":3,"defaultReminderHour":8})"},
    };
    for (const SettingsCase& c : cases) expectMerges(c);
}

TEST(MergeSettings, TheVaultConfigurationComesFromTheBaseSide) {
    SnapshotSettings local;
    local.vault = VaultConfigV2{};
    local.vault->passphraseSalt = "c2FsdA==";
    const SnapshotSettings remote;
    EXPECT_FALSE(VaultMerge::mergeSettings(local, remote, true, 0).vault.has_value());
    EXPECT_EQ(VaultMerge::mergeSettings(local, remote, false, 0).vault, local.vault);
}

TEST(MergeSettings, SettingsThatCannotBeWrittenGiveTheBaseSideUnchanged) {
    SnapshotSettings broken = settings(R"({"weekStart":"monday","prefsUpdatedAt":{"weekStart":9}})");
    broken.awaitSweepDismissedAt = std::numeric_limits<double>::infinity();
    const SnapshotSettings other = settings(R"({"weekStart":"sunday","aiEnabled":true})");
    EXPECT_EQ(VaultMerge::mergeSettings(broken, other, true, 0), other);
    EXPECT_EQ(VaultMerge::mergeSettings(other, broken, false, 0), other);
}

}  // namespace
}  // namespace vevu
