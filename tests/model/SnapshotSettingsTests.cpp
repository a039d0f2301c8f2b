/*
 * Checks how the settings object of a snapshot is read from JSON and written back. Most tests send
 * a text through decodeSettings and encodeSettings and compare the exact result, so key order and
 * number spelling count as well as values. Known settings come out in a fixed order, followed by
 * the unknown keys. A known setting of the wrong type is dropped alone, while feed choices fall
 * back to a default and may keep the text they were read from. The remaining tests change settings
 * in code, compare them, or check the home page and feed choice types directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/SnapshotSettings.hpp"

namespace vevu {
namespace {

// A complete record with its members in the order the encoder writes them, so the same text can
// stand in both the input and the expected output. An incomplete record would not do:
// {"version":2} alone makes the whole vault setting disappear.
const char* const kSettingsVault =
    R"({"version":2,"enabled":true,"kdf":"pbkdf2-sha256","iterations":600000,"passphraseSalt":"c2FsdA==",)"
    R"("recoverySalt":"c2FsdDI=","passphraseWrap":{"v":1,"iv":"aXY=","data":"cA=="},)"
    R"("recoveryWrap":{"v":1,"iv":"aXY=","data":"cg=="},"verifier":{"v":1,"iv":"aXY=","data":"dg=="}})";

// Throws JSONDecodeError when the text is valid JSON but not an object.
SnapshotSettings decodeSettings(const std::string& text) { return SnapshotSettings::fromJSON(JSONValue::parse(text)); }
std::string encodeSettings(const SnapshotSettings& settings) { return toJSONText(settings.toJSON()); }
// Shows what survives a read and a write. A setting that was dropped on reading is simply missing
// from the result.
std::string reencodeSettings(const std::string& text) { return encodeSettings(decodeSettings(text)); }

// Absent settings stay empty optionals and are not written as null or as defaults, so reading and
// writing an empty object adds nothing to it.
TEST(SnapshotSettings, AnEmptyObjectHasNoSettingsAndWritesNothing) {
    const SnapshotSettings settings = decodeSettings("{}");
    EXPECT_EQ(settings, SnapshotSettings());
    EXPECT_FALSE(settings.feedView.has_value());
    EXPECT_FALSE(settings.prefsUpdatedAt.has_value());
    EXPECT_TRUE(settings.unknown.empty());
    EXPECT_EQ(encodeSettings(settings), "{}");
}

// An array, null, a string and a number stand for the other kinds of JSON value. A wrong type one
// level down, in a single setting, does not throw.
TEST(SnapshotSettings, OnlyAValueThatIsNotAnObjectFails) {
    for (const char* text : {"[]", "null", "\"x\"", "3"}) {
        EXPECT_THROW(decodeSettings(text), JSONDecodeError) << text;
    }
}

// Every setting written back in declaration order, whatever the input order,
// with the unknown keys after them.
TEST(SnapshotSettings, WritesEverySettingInDeclarationOrderThenUnknownKeys) {
    // The known settings come in reverse order between two unknown keys. The unknown keys keep
    // their input order, so zNew is still written before aNew, while the entries of prefsUpdatedAt
    // come out sorted, with b before feedSort.
    const std::string input = std::string(R"({"zNew":{"deep":[1,{"x":null}]},)") +
                              R"("prefsUpdatedAt":{"feedSort":5,"b":1.5},)"
                              R"("aiSentLog":[1],"aiSheetSeen":false,"aiEnabled":true,"awaitSweepDismissedAt":12.5,)"
                              R"("awaitSweepDay":3,"awaitSweep":false,"awaitCheckOnDefault":"one-week",)"
                              R"("autoArchiveDoneThoughts":true,"doneAnimation":false,"weekStart":"monday",)"
                              R"("seedPeopleFromMail":true,"habitsEnabled":false,"preferredName":"Ada",)"
                              R"("homePage":{"kind":"brain","brainId":"brain-1"},"defaultReminderHour":9,)"
                              R"("collapsedNavSections":["a"],"dismissedComments":null,"pinnedNoteIds":["n1","n2"],)"
                              R"("schemaVersion":4,"vault":)" +
                              kSettingsVault +
                              R"(,"activeThemeId":"t","inboxBrainId":"brain-inbox","defaultBrainId":"brain-2",)"
                              R"("feedSort":"edited","feedView":"kanban","enterToVevu":true,"aNew":1})";
    const std::string expected = std::string(R"({"enterToVevu":true,"feedView":"kanban","feedSort":"edited",)") +
                                 R"("defaultBrainId":"brain-2","inboxBrainId":"brain-inbox","activeThemeId":"t",)"
                                 R"("vault":)" +
                                 kSettingsVault +
                                 R"(,"schemaVersion":4,"pinnedNoteIds":["n1","n2"],"dismissedComments":null,)"
                                 R"("collapsedNavSections":["a"],"defaultReminderHour":9,)"
                                 R"("homePage":{"kind":"brain","brainId":"brain-1"},"preferredName":"Ada",)"
                                 R"("habitsEnabled":false,"seedPeopleFromMail":true,"weekStart":"monday",)"
                                 R"("doneAnimation":false,"autoArchiveDoneThoughts":true,)"
                                 R"("awaitCheckOnDefault":"one-week","awaitSweep":false,"awaitSweepDay":3,)"
                                 R"("awaitSweepDismissedAt":12.5,"aiEnabled":true,"aiSheetSeen":false,)"
                                 R"("aiSentLog":[1],"prefsUpdatedAt":{"b":1.5,"feedSort":5},)"
                                 R"("zNew":{"deep":[1,{"x":null}]},"aNew":1})";
    EXPECT_EQ(reencodeSettings(input), expected);
    const SnapshotSettings settings = decodeSettings(input);
    EXPECT_EQ(settings.feedView, FeedView::kanban);
    // Exactly zNew and aNew. A known setting that the decoder failed to recognise would raise this
    // count, even though it might still be written back.
    EXPECT_EQ(settings.unknown.size(), 2u);
    // Reading the ordered text gives equal settings, so the order of the input leaves no trace in
    // the value.
    EXPECT_EQ(decodeSettings(expected), settings);
}

// One line of a decode table, compared as exact text. An expected "{}" means that the setting was
// dropped and left nothing behind.
struct SettingsFieldCase {
    const char* input;     // the settings object
    const char* expected;  // what it writes back
};

// Takes a pair of pointers so that tables of different lengths can share it. A failing line
// reports its input and the loop goes on.
void expectCases(const SettingsFieldCase* begin, const SettingsFieldCase* end) {
    for (const SettingsFieldCase* c = begin; c != end; ++c)
        EXPECT_EQ(reencodeSettings(c->input), c->expected) << c->input;
}

TEST(SnapshotSettings, AValueOfTheWrongTypeDropsThatSettingOnly) {
    // In the first line the neighbour survives the dropped setting. Lists, maps and records go as
    // a whole: one number among the pinned note ids, or one text among the update times, drops the
    // entire setting and not just the bad entry.
    const SettingsFieldCase cases[] = {
        {R"({"weekStart":1,"preferredName":"Ada"})", R"({"preferredName":"Ada"})"},
        {R"({"enterToVevu":"yes","aiEnabled":1})", "{}"},
        {R"({"pinnedNoteIds":["a",2]})", "{}"},
        {R"({"defaultBrainId":null})", "{}"},
        {R"({"awaitSweepDismissedAt":"5"})", "{}"},
        {R"({"awaitSweepDismissedAt":5})", R"({"awaitSweepDismissedAt":5})"},
        {R"({"vault":{"version":2}})", "{}"},
        {R"({"vault":null})", "{}"},
        {R"({"homePage":{"kind":3,"brainId":"b"}})", "{}"},
        {R"({"homePage":"today"})", "{}"},
        {R"({"prefsUpdatedAt":{"a":1,"b":2}})", R"({"prefsUpdatedAt":{"a":1,"b":2}})"},
        {R"({"prefsUpdatedAt":{"a":1,"b":"2"}})", "{}"},
        {R"({"prefsUpdatedAt":[1]})", "{}"},
    };
    expectCases(std::begin(cases), std::end(cases));
    // A dropped setting is not kept among the unknown keys either.
    EXPECT_TRUE(decodeSettings(R"({"weekStart":1})").unknown.empty());
}

TEST(SnapshotSettings, IntegerSettingsCutFractionsTowardZero) {
    // The negative value tells cutting from rounding down: -2.5 becomes -2, where rounding down
    // would give -3. Numbers in texts and booleans are not converted, and 1e2 is accepted because
    // its value is the integer 100.
    const SettingsFieldCase cases[] = {
        {R"({"schemaVersion":3.9})", R"({"schemaVersion":3})"},
        {R"({"schemaVersion":"3"})", "{}"},
        {R"({"schemaVersion":true})", "{}"},
        {R"({"defaultReminderHour":-2.5})", R"({"defaultReminderHour":-2})"},
        {R"({"awaitSweepDay":9.7})", R"({"awaitSweepDay":9})"},
        {R"({"awaitSweepDay":1e2})", R"({"awaitSweepDay":100})"},
        // Beyond a 64-bit integer there is no value to hold: absent.
        {R"({"schemaVersion":1e300})", "{}"},
        {R"({"defaultReminderHour":-9223372036854775809e3})", "{}"},
    };
    expectCases(std::begin(cases), std::end(cases));
    // Update times are read as floating-point numbers and are not cut like the integer settings.
    EXPECT_EQ(decodeSettings(R"({"prefsUpdatedAt":{"a":7}})").prefsUpdatedAt->at("a"), 7.0);
}

// For settings that take any JSON, null is a value of its own. The optional then holds a null,
// which is written back, whereas a missing key leaves the optional empty and writes nothing.
TEST(SnapshotSettings, AnyJSONSettingsKeepNull) {
    const SnapshotSettings settings = decodeSettings(R"({"dismissedComments":null,"aiSentLog":{"k":[null]}})");
    ASSERT_TRUE(settings.dismissedComments.has_value());
    EXPECT_TRUE(settings.dismissedComments->isNull());
    EXPECT_EQ(encodeSettings(settings), R"({"dismissedComments":null,"aiSentLog":{"k":[null]}})");
    EXPECT_FALSE(decodeSettings("{}").aiSentLog.has_value());
}

TEST(SnapshotSettings, AnUnknownFeedTextIsKeptUntilTheSettingChanges) {
    SnapshotSettings settings = decodeSettings(R"({"feedView":"timeline","feedSort":"random"})");
    // Code that uses the setting sees a valid choice, stream or newest, while the unknown text
    // waits beside it and is what gets written. This lets a value from another writer survive a
    // read and a write.
    EXPECT_EQ(settings.feedView, FeedView::stream);
    EXPECT_EQ(settings.feedSort, FeedSort::newest);
    EXPECT_EQ(settings.feedView.keptText(), "timeline");
    EXPECT_EQ(encodeSettings(settings), R"({"feedView":"timeline","feedSort":"random"})");

    // Setting the value it already has keeps the text.
    settings.feedView = FeedView::stream;
    EXPECT_EQ(encodeSettings(settings), R"({"feedView":"timeline","feedSort":"random"})");

    // A different value drops it, also when the old value comes back.
    settings.feedView = FeedView::columns;
    // The first assignment already drops the text "random". Going back to newest does not restore
    // it, so "newest" is written although the choice is the same as after reading.
    settings.feedSort = FeedSort::oldest;
    settings.feedSort = FeedSort::newest;
    EXPECT_EQ(encodeSettings(settings), R"({"feedView":"columns","feedSort":"newest"})");
    EXPECT_FALSE(settings.feedView.keptText().has_value());

    // Clearing the setting counts as a different value.
    SnapshotSettings cleared = decodeSettings(R"({"feedView":"timeline"})");
    // Here the setting passes through empty before it gets the stream it had after reading, and
    // "timeline" is gone for the same reason.
    cleared.feedView = std::nullopt;
    cleared.feedView = FeedView::stream;
    EXPECT_EQ(encodeSettings(cleared), R"({"feedView":"stream"})");
}

TEST(SnapshotSettings, AnyFeedValueGivesAChoiceButOnlyTextsAreKept) {
    // Matching is by exact case, so "Columns" is an unknown text and is kept as it stands. A
    // number, null or an object has no text to keep and is written as the default choice.
    const SettingsFieldCase cases[] = {
        {R"({"feedView":3})", R"({"feedView":"stream"})"},
        {R"({"feedView":null})", R"({"feedView":"stream"})"},
        {R"({"feedView":"Columns"})", R"({"feedView":"Columns"})"},
        {R"({"feedView":"calendar"})", R"({"feedView":"calendar"})"},
        {R"({"feedSort":{"x":1}})", R"({"feedSort":"newest"})"},
        {R"({"feedSort":null})", R"({"feedSort":"newest"})"},
        {R"({"feedSort":"largest"})", R"({"feedSort":"largest"})"},
    };
    expectCases(std::begin(cases), std::end(cases));
    EXPECT_FALSE(decodeSettings(R"({"feedView":3})").feedView.keptText().has_value());
}

TEST(SnapshotSettings, EqualityCoversKeptTextsAndUnknownKeys) {
    // Both sides read as the same choice, since neither text is known. They differ just in the
    // text they would write, and settings that write different JSON must not compare equal.
    EXPECT_NE(decodeSettings(R"({"feedView":"a"})"), decodeSettings(R"({"feedView":"b"})"));
    EXPECT_NE(decodeSettings(R"({"feedView":"a"})"), decodeSettings(R"({"feedView":"stream"})"));
    EXPECT_NE(decodeSettings(R"({"x":1})"), decodeSettings(R"({"x":2})"));
    // The order of unknown keys is preserved on writing but does not count here, so equal settings
    // can still encode to different texts.
    EXPECT_EQ(decodeSettings(R"({"x":1,"y":2})"), decodeSettings(R"({"y":2,"x":1})"));
    // Texts compare by canonical equivalence.
    EXPECT_EQ(decodeSettings("{\"preferredName\":\"Jos\xc3\xa9\"}"),
              decodeSettings("{\"preferredName\":\"Jose\xcc\x81\"}"));
}

TEST(SnapshotSettings, AnUnknownEntryNeverReplacesASetting) {
    SnapshotSettings settings;
    // The clash is set up in code because reading does not produce it: a "weekStart" in the input
    // is never put among the unknown keys, even when its type is wrong. Writing both would give an
    // object with the same key twice.
    settings.weekStart = "monday";
    settings.unknown.set("weekStart", JSONValue("sunday"));
    settings.unknown.set("other", JSONValue(1));
    EXPECT_EQ(encodeSettings(settings), R"({"weekStart":"monday","other":1})");
}

TEST(SnapshotSettings, MarkChangedCreatesTheMapAndReplacesEntries) {
    SnapshotSettings settings;
    // The map is absent at first, so this call has to create it. The second call replaces 10 with
    // 20 under the same key, and the third adds an entry without touching the first.
    settings.markChanged("feedSort", 10);
    settings.markChanged("feedSort", 20);
    settings.markChanged("weekStart", 5);
    EXPECT_EQ(encodeSettings(settings), R"({"prefsUpdatedAt":{"feedSort":20,"weekStart":5}})");
}

TEST(HomePageSetting, KeepsUnknownKeysAndFailsOnAWrongType) {
    // The members come in the opposite order to the one they are written in, so the expected text
    // below also proves the fixed order, with the unknown layout last.
    const JSONValue json = JSONValue::parse(R"({"brainId":"b1","kind":"brain","layout":{"wide":true}})");
    const HomePageSetting home = HomePageSetting::fromJSON(json);
    EXPECT_EQ(home.kind, "brain");
    EXPECT_EQ(toJSONText(home.toJSON()), R"({"kind":"brain","brainId":"b1","layout":{"wide":true}})");
    EXPECT_EQ(toJSONText(HomePageSetting("today", std::nullopt).toJSON()), R"({"kind":"today"})");
    // A null kind reads as absent and is not written again.
    EXPECT_EQ(toJSONText(HomePageSetting::fromJSON(JSONValue::parse(R"({"kind":null})")).toJSON()), "{}");
    // Taken alone the home page throws on a wrong type. As part of the settings, the same kind of
    // mistake drops homePage and leaves the other settings readable.
    EXPECT_THROW(HomePageSetting::fromJSON(JSONValue::parse(R"({"brainId":5})")), JSONDecodeError);
    EXPECT_NE(home, HomePageSetting("brain", "b1"));  // the unknown key counts

    // Inside the settings, its unknown keys travel with it.
    const SnapshotSettings settings = decodeSettings(R"({"homePage":{"kind":"today","v":2}})");
    // Stops the test here when the setting is absent, because the next check dereferences it.
    ASSERT_TRUE(settings.homePage);
    EXPECT_EQ(*settings.homePage->unknown.find("v"), JSONValue(2));
    EXPECT_TRUE(settings.unknown.empty());
}

TEST(FeedChoices, RawValuesLabelsAndSymbols) {
    // The three arrays run parallel to kAllFeedSorts and are read with its index. A new sort needs
    // an entry in each of them at the same position, as the loop takes its length from
    // kAllFeedSorts.
    const char* const labels[] = {"Newest first", "Oldest first", "Recently edited", "Title A-Z", "Largest"};
    const char* const symbols[] = {"arrow.down", "arrow.up", "pencil", "textformat", "externaldrive"};
    const char* const raws[] = {"newest", "oldest", "edited", "title", "largest"};
    for (std::size_t i = 0; i < kAllFeedSorts.size(); ++i) {
        EXPECT_EQ(label(kAllFeedSorts[i]), labels[i]);
        EXPECT_EQ(symbol(kAllFeedSorts[i]), symbols[i]);
        EXPECT_EQ(rawValue(kAllFeedSorts[i]), raws[i]);
        EXPECT_EQ(feedSortFromRawValue(raws[i]), kAllFeedSorts[i]);
    }
    // Lookup is by exact text: a capital letter or an empty string finds no choice, and the
    // functions then return nullopt instead of a default.
    EXPECT_EQ(feedSortFromRawValue("Newest"), std::nullopt);
    EXPECT_EQ(feedViewFromRawValue("kanban"), FeedView::kanban);
    EXPECT_EQ(feedViewFromRawValue(""), std::nullopt);
}

}  // namespace
}  // namespace vevu
