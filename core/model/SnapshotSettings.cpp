/*
 * Converts the settings between a JSON object and the struct, one explicit step per setting in
 * each direction, and compares two sets of them. Reading splits the object by name: keys listed in
 * knownKeys go to typed fields, the others to `unknown`; writing joins both parts again in one
 * builder. The reader, the writer, the comparison and knownKeys each list the settings on their
 * own, so a new setting has to be added to all four. One named in knownKeys but left out of the
 * reader would be lost on a read and a write, as it reaches neither a field nor `unknown`.
 */
#include "model/SnapshotSettings.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"
#include "model/UnknownKeys.hpp"

namespace vevu {
namespace {

// Looks the key up first so that only a missing key gives the default choice; a value that is
// present goes to the choice's own decoding, which can keep a text it does not know.
template <class Choice>
PreservedChoice<Choice> readChoice(const JSONObjectReader& in, std::string_view key) {
    const JSONValue* value = in.value(key);
    return value ? PreservedChoice<Choice>::fromJSON(*value) : PreservedChoice<Choice>();
}

template <class Choice>
void writeChoice(JSONObjectBuilder& out, std::string_view key, const PreservedChoice<Choice>& choice) {
    out.addIfPresent(key, choice.toJSON());
}

// Present under the key, null included.
std::optional<JSONValue> anyValue(const JSONObjectReader& in, std::string_view key) {
    // The outer optional stands for presence alone: a key holding null gives a filled optional
    // with JSON null inside, which toJSON writes as null again, while a missing key gives nullopt.
    const JSONValue* value = in.value(key);
    return value ? std::optional<JSONValue>(*value) : std::nullopt;
}

}  // namespace

// Replaces an earlier time for the key without comparing the two, so an older `at` also wins. The
// setting's own field is not touched, and the key is not checked against knownKeys.
void SnapshotSettings::markChanged(const std::string& key, double at) {
    if (!prefsUpdatedAt) prefsUpdatedAt.emplace();
    (*prefsUpdatedAt)[key] = at;
}

SnapshotSettings SnapshotSettings::fromJSON(const JSONValue& json) {
    using Strings = std::vector<std::string>;
    const JSONObjectReader in(json);
    SnapshotSettings s;
    s.enterToVevu = in.lenient<bool>("enterToVevu");
    s.feedView = readChoice<FeedView>(in, "feedView");
    s.feedSort = readChoice<FeedSort>(in, "feedSort");
    s.defaultBrainId = in.lenient<std::string>("defaultBrainId");
    s.inboxBrainId = in.lenient<std::string>("inboxBrainId");
    s.activeThemeId = in.lenient<std::string>("activeThemeId");
    s.vault = in.lenient<VaultConfigV2>("vault");
    s.schemaVersion = in.int64TowardZero("schemaVersion");
    s.pinnedNoteIds = in.lenient<Strings>("pinnedNoteIds");
    s.dismissedComments = anyValue(in, "dismissedComments");
    s.collapsedNavSections = in.lenient<Strings>("collapsedNavSections");
    s.defaultReminderHour = in.int64TowardZero("defaultReminderHour");
    s.homePage = in.lenient<HomePageSetting>("homePage");
    s.preferredName = in.lenient<std::string>("preferredName");
    s.habitsEnabled = in.lenient<bool>("habitsEnabled");
    s.seedPeopleFromMail = in.lenient<bool>("seedPeopleFromMail");
    s.weekStart = in.lenient<std::string>("weekStart");
    s.doneAnimation = in.lenient<bool>("doneAnimation");
    s.autoArchiveDoneThoughts = in.lenient<bool>("autoArchiveDoneThoughts");
    s.awaitCheckOnDefault = in.lenient<std::string>("awaitCheckOnDefault");
    s.awaitSweep = in.lenient<bool>("awaitSweep");
    // Only the number's type is handled here, not its meaning: 6.9 becomes 6, but 9 stays 9 and is
    // written back as 9, leaving the range to whoever uses the day.
    s.awaitSweepDay = in.int64TowardZero("awaitSweepDay");
    s.awaitSweepDismissedAt = in.lenient<double>("awaitSweepDismissedAt");
    s.aiEnabled = in.lenient<bool>("aiEnabled");
    s.aiSheetSeen = in.lenient<bool>("aiSheetSeen");
    s.aiSentLog = anyValue(in, "aiSentLog");
    // Read as one map, so {"feedSort": 5, "weekStart": "x"} loses the time of "feedSort" too, and
    // the next markChanged starts from an empty map.
    s.prefsUpdatedAt = in.lenient<std::map<std::string, double>>("prefsUpdatedAt");
    // Filters by name, not by whether the setting could be read: a "habitsEnabled" holding a text
    // leaves its field absent and does not turn up here either.
    s.unknown = UnknownKeys::read(in.object(), knownKeys);
    return s;
}

JSONValue SnapshotSettings::toJSON() const {
    // Sized for the largest result, every setting present plus the unknown keys: 27 + 2 = 29 for
    // two unknown keys.
    JSONObjectBuilder out(knownKeys.size() + unknown.size());
    out.addIfPresent("enterToVevu", enterToVevu);
    writeChoice(out, "feedView", feedView);
    writeChoice(out, "feedSort", feedSort);
    out.addIfPresent("defaultBrainId", defaultBrainId)
        .addIfPresent("inboxBrainId", inboxBrainId)
        .addIfPresent("activeThemeId", activeThemeId)
        .addIfPresent("vault", vault)
        .addIfPresent("schemaVersion", schemaVersion)
        .addIfPresent("pinnedNoteIds", pinnedNoteIds)
        .addIfPresent("dismissedComments", dismissedComments)
        .addIfPresent("collapsedNavSections", collapsedNavSections)
        .addIfPresent("defaultReminderHour", defaultReminderHour)
        .addIfPresent("homePage", homePage)
        .addIfPresent("preferredName", preferredName)
        .addIfPresent("habitsEnabled", habitsEnabled)
        .addIfPresent("seedPeopleFromMail", seedPeopleFromMail)
        .addIfPresent("weekStart", weekStart)
        .addIfPresent("doneAnimation", doneAnimation)
        .addIfPresent("autoArchiveDoneThoughts", autoArchiveDoneThoughts)
        .addIfPresent("awaitCheckOnDefault", awaitCheckOnDefault)
        .addIfPresent("awaitSweep", awaitSweep)
        .addIfPresent("awaitSweepDay", awaitSweepDay)
        .addIfPresent("awaitSweepDismissedAt", awaitSweepDismissedAt)
        .addIfPresent("aiEnabled", aiEnabled)
        .addIfPresent("aiSheetSeen", aiSheetSeen)
        .addIfPresent("aiSentLog", aiSentLog)
        .addIfPresent("prefsUpdatedAt", prefsUpdatedAt);
    // An entry a caller put in under a setting's name would replace that
    // setting in the written object; the setting wins.
    out.addUnknown(UnknownKeys::read(unknown, knownKeys));
    return out.build();
}

// The change times count as well, so two sets with equal choices but different `prefsUpdatedAt`
// are unequal.
bool operator==(const SnapshotSettings& a, const SnapshotSettings& b) {
    using rowfields::same;
    return same(a.enterToVevu, b.enterToVevu) && a.feedView == b.feedView && a.feedSort == b.feedSort &&
           same(a.defaultBrainId, b.defaultBrainId) && same(a.inboxBrainId, b.inboxBrainId) &&
           same(a.activeThemeId, b.activeThemeId) && same(a.vault, b.vault) && same(a.schemaVersion, b.schemaVersion) &&
           same(a.pinnedNoteIds, b.pinnedNoteIds) && same(a.dismissedComments, b.dismissedComments) &&
           same(a.collapsedNavSections, b.collapsedNavSections) && same(a.defaultReminderHour, b.defaultReminderHour) &&
           same(a.homePage, b.homePage) && same(a.preferredName, b.preferredName) &&
           same(a.habitsEnabled, b.habitsEnabled) && same(a.seedPeopleFromMail, b.seedPeopleFromMail) &&
           same(a.weekStart, b.weekStart) && same(a.doneAnimation, b.doneAnimation) &&
           same(a.autoArchiveDoneThoughts, b.autoArchiveDoneThoughts) &&
           same(a.awaitCheckOnDefault, b.awaitCheckOnDefault) && same(a.awaitSweep, b.awaitSweep) &&
           same(a.awaitSweepDay, b.awaitSweepDay) && same(a.awaitSweepDismissedAt, b.awaitSweepDismissedAt) &&
           same(a.aiEnabled, b.aiEnabled) && same(a.aiSheetSeen, b.aiSheetSeen) && same(a.aiSentLog, b.aiSentLog) &&
           same(a.prefsUpdatedAt, b.prefsUpdatedAt) && a.unknown == b.unknown;
}

}  // namespace vevu
