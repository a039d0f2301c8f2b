// The service's shared-brain answers and the files of other members' rows
// are outside input. These tables feed every field of each record with
// values of every JSON type, empty and enormous texts, out-of-range numbers
// and nesting at the parser's depth limit, and check that each record is
// decoded, given its default, skipped or refused exactly as its rules say.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SharedFixtures.hpp"
#include "model/JSONWriter.hpp"
#include "shared/SharedBrainList.hpp"
#include "shared/SharedBrainScope.hpp"

namespace vevu {
namespace {

// What a field takes.
enum class Shape { text, number, integer, flag, wrap, object, list };
// A required field refuses the record when it is absent or of the wrong type. An optional one may
// be absent but still refuses a wrong type. A lenient one falls back to its default in both cases.
enum class Rule { required, optional, lenient };

struct Field {
    const char* key;
    Shape shape;
    Rule rule;
    JSONValue fallback;  // the lenient default; absence (null) for the others
};

// nested(3, '[', "", ']') gives "[[[]]]", so depth is the number of levels when inner is empty.
std::string nested(std::size_t depth, char open, const char* inner, char close) {
    return std::string(depth, open) + inner + std::string(depth, close);
}

// Every hostile value as text; std::nullopt is a missing key. Nesting is as
// deep as a value one level below the document's root may go.
std::vector<std::optional<std::string>> hostileTexts() {
    // The record itself is the outermost level, so a value inside it may use one level less than
    // the parser allows.
    const std::size_t deepest = kMaxJSONDepth - 1;
    std::string deepObject;
    for (std::size_t i = 0; i < deepest; ++i) deepObject += R"({"a":)";
    // The last opening, 5 characters long, gives way to a complete {}, since a key needs a value;
    // one brace fewer then closes the text. For 3 levels, {"a":{"a":{"a": becomes {"a":{"a":{}}}.
    deepObject = deepObject.substr(0, deepObject.size() - 5) + "{}" + std::string(deepest - 1, '}');
    // 9223372036854775808 is one past the largest signed 64-bit integer. "12" in quotes must not
    // pass for a number, and the long text holds 1,048,576 characters.
    return {
        std::nullopt,
        "null",
        "true",
        "false",
        "0",
        "-1.5",
        "1e19",
        "9223372036854775808",
        "1e308",
        "-0.0",
        R"("")",
        R"("12")",
        "\"" + std::string(1 << 20, 'x') + "\"",
        "[]",
        R"([1,"x",null,{}])",
        "{}",
        R"({"kty":"EC","crv":"P-256"})",
        nested(deepest, '[', "", ']'),
        deepObject,
    };
}

bool takes(Shape shape, const JSONValue& value) {
    switch (shape) {
        case Shape::text: return value.isString();
        case Shape::number: return value.isNumber();
        // Of the hostile numbers, 0 and -0.0 pass, since -0.0 == 0 holds; -1.5 is not whole, and
        // 1e19, 9223372036854775808 and 1e308 are out of range. Adding another whole number in
        // range to the hostile list would make this check wrong.
        case Shape::integer: return value.isNumber() && *value.numberValue() == 0;  // the only whole number in range
        case Shape::flag: return value.isBool();
        case Shape::wrap: return false;  // no hostile value is a wrapped key
        case Shape::object: return value.isObject();
        case Shape::list: return value.isArray();
    }
    return false;
}

struct HostileValue {
    std::optional<JSONValue> value;  // none: the key is missing
    std::string shown;               // the start of its text, for failure messages
};

const std::vector<HostileValue>& hostileValues() {
    // Built on the first call and then shared, so the megabyte text and the deep nestings are
    // parsed once and not for each field.
    static const std::vector<HostileValue> values = [] {
        std::vector<HostileValue> parsed;
        for (const std::optional<std::string>& text : hostileTexts()) {
            // A missing key and an explicit null are separate entries, as a reader could treat
            // them differently; expected() wants them treated alike.
            if (!text) {
                parsed.push_back({std::nullopt, "(missing)"});
            } else {
                // The cut keeps a failure message readable when the value is the megabyte text.
                parsed.push_back({JSONValue::parse(*text), text->substr(0, 40)});
            }
        }
        return parsed;
    }();
    return values;
}

// What reading the record should give for one field's value: refused, or
// the field's value as JSON.
std::optional<JSONValue> expected(const Field& field, const std::optional<JSONValue>& value) {
    const bool absent = !value || value->isNull();
    if (absent) {
        if (field.rule == Rule::required) return std::nullopt;
        return field.fallback;
    }
    if (takes(field.shape, *value)) {
        // The observers report a present object just as true, so its content is not compared.
        if (field.shape == Shape::object) return JSONValue(true);       // present
        if (field.shape == Shape::list) return JSONValue(JSONArray{});  // no element reads
        if (field.shape == Shape::flag) return JSONValue(*value->boolValue());
        return *value;
    }
    // Only a value of the wrong type gets here: the lenient field takes its default and the others
    // refuse the record.
    if (field.rule == Rule::lenient) return field.fallback;
    return std::nullopt;
}

// Reads `record` with `field` set to each hostile value and compares what
// comes out with the rules.
template <class Record>
void checkEveryValue(const std::string& record, const Field& field,
                     const std::function<JSONValue(const Record&)>& observe) {
    const JSONValue base = JSONValue::parse(record);
    for (const auto& [value, shown] : hostileValues()) {
        JSONValue json = base;
        // Erased first so that the missing-key case really lacks the key, even when the base
        // record holds it.
        json.objectValue()->erase(field.key);
        if (value) json.objectValue()->set(field.key, *value);
        const std::optional<JSONValue> wanted = expected(field, value);
        try {
            const Record read = Record::fromJSON(json);
            // A failed ASSERT leaves this function, so the remaining values of this field are
            // skipped while the caller goes on to its next field. It also keeps *wanted below from
            // reading an empty optional.
            ASSERT_TRUE(wanted) << field.key << " = " << shown << ": read, should be refused";
            EXPECT_EQ(observe(read), *wanted) << field.key << " = " << shown;
        } catch (const JSONDecodeError&) {
            // Refusal is right just when expected() gave nothing. Another type of exception is not
            // caught here and fails the test.
            EXPECT_FALSE(wanted) << field.key << " = " << shown << ": refused, should be read";
        }
    }
}

JSONValue optionalText(const std::optional<std::string>& text) { return text ? JSONValue(*text) : JSONValue(); }

template <class T>
JSONValue listJSON(const std::vector<T>& list) {
    JSONArray array;
    for (const T& element : list) array.push_back(element.toJSON());
    return JSONValue(std::move(array));
}

JSONValue inviteListJSON(const std::vector<SharedBrainInviteView>& invites) {
    JSONArray array;
    for (const SharedBrainInviteView& invite : invites) array.push_back(JSONValue(invite.email));
    return JSONValue(std::move(array));
}

// Holds the required fields and nothing else, so each optional or lenient field is tried on a
// record that reads without it.
const std::string kEveryFieldView =
    R"({"id":"s1","token":"tok","name":"n","color":"c","updatedAt":1,"keyEpoch":0,"role":"member"})";

TEST(HostileSharedAnswers, EveryFieldOfAViewFollowsItsRule) {
    using Observe = std::function<JSONValue(const SharedBrainView&)>;
    // Each row pairs the rule with a function that turns the field read back into JSON, so one
    // comparison serves all types. For keyEpoch the hostile -0.0 has to compare equal to the epoch
    // read from it.
    const std::vector<std::pair<Field, Observe>> fields = {
        {{"id", Shape::text, Rule::required, {}}, [](const SharedBrainView& v) { return JSONValue(v.id); }},
        {{"token", Shape::text, Rule::required, {}}, [](const SharedBrainView& v) { return JSONValue(v.token); }},
        {{"name", Shape::text, Rule::required, {}}, [](const SharedBrainView& v) { return JSONValue(v.name); }},
        {{"color", Shape::text, Rule::required, {}}, [](const SharedBrainView& v) { return JSONValue(v.color); }},
        {{"emoji", Shape::text, Rule::optional, {}}, [](const SharedBrainView& v) { return optionalText(v.emoji); }},
        {{"updatedAt", Shape::number, Rule::required, {}},
         [](const SharedBrainView& v) { return JSONValue(v.updatedAt); }},
        {{"keyEpoch", Shape::integer, Rule::required, {}},
         [](const SharedBrainView& v) { return JSONValue(v.keyEpoch); }},
        {{"role", Shape::text, Rule::required, {}}, [](const SharedBrainView& v) { return JSONValue(v.role); }},
        {{"wrap", Shape::wrap, Rule::optional, {}},
         [](const SharedBrainView& v) { return v.wrap ? v.wrap->toJSON() : JSONValue(); }},
        {{"snapshot", Shape::object, Rule::optional, {}},
         [](const SharedBrainView& v) { return v.snapshot ? JSONValue(true) : JSONValue(); }},
        {{"ownerId", Shape::text, Rule::lenient, ""}, [](const SharedBrainView& v) { return JSONValue(v.ownerId); }},
        {{"members", Shape::list, Rule::lenient, JSONArray{}},
         [](const SharedBrainView& v) { return listJSON(v.members); }},
        {{"invites", Shape::list, Rule::lenient, JSONArray{}},
         [](const SharedBrainView& v) { return inviteListJSON(v.invites); }},
        {{"unread", Shape::flag, Rule::lenient, false}, [](const SharedBrainView& v) { return JSONValue(v.unread); }},
    };
    for (const auto& [field, observe] : fields) checkEveryValue<SharedBrainView>(kEveryFieldView, field, observe);
}

TEST(HostileSharedAnswers, EveryFieldOfAScopeFileFollowsItsRule) {
    using Observe = std::function<JSONValue(const SharedBrainScope&)>;
    const std::string scopeText =
        R"({"id":"s1","token":"tok","name":"n","color":"c","role":"member","keyEpoch":0,"revision":0,"rows":{},)"
        R"("members":[{"accountId":"a","email":"e","role":"member"}],"pendingTodos":[{"todoId":"t","done":true,"at":1}]})";
    // The observer for rows gives true without looking: a scope that was read at all has accepted
    // its rows object, and a refused one never reaches the observer.
    const std::vector<std::pair<Field, Observe>> fields = {
        {{"id", Shape::text, Rule::required, {}}, [](const SharedBrainScope& s) { return JSONValue(s.id); }},
        {{"role", Shape::text, Rule::required, {}}, [](const SharedBrainScope& s) { return JSONValue(s.role); }},
        {{"emoji", Shape::text, Rule::optional, {}}, [](const SharedBrainScope& s) { return optionalText(s.emoji); }},
        {{"keyEpoch", Shape::integer, Rule::required, {}},
         [](const SharedBrainScope& s) { return JSONValue(s.keyEpoch); }},
        {{"revision", Shape::integer, Rule::required, {}},
         [](const SharedBrainScope& s) { return JSONValue(s.revision); }},
        {{"wrap", Shape::wrap, Rule::optional, {}},
         [](const SharedBrainScope& s) { return s.wrap ? s.wrap->toJSON() : JSONValue(); }},
        {{"rows", Shape::object, Rule::required, {}}, [](const SharedBrainScope&) { return JSONValue(true); }},
        {{"paged", Shape::flag, Rule::lenient, false}, [](const SharedBrainScope& s) { return JSONValue(s.paged); }},
        // Lists read as a whole: every hostile array holds a bad element.
        {{"members", Shape::list, Rule::lenient, JSONArray{}},
         [](const SharedBrainScope& s) { return listJSON(s.members); }},
        {{"pendingTodos", Shape::list, Rule::lenient, JSONArray{}},
         [](const SharedBrainScope& s) { return listJSON(s.pendingTodos); }},
        {{"unread", Shape::flag, Rule::lenient, false}, [](const SharedBrainScope& s) { return JSONValue(s.unread); }},
    };
    for (const auto& [field, observe] : fields) checkEveryValue<SharedBrainScope>(scopeText, field, observe);
}

TEST(HostileSharedAnswers, EveryFieldOfAMemberAndAnInvitationFollowsItsRule) {
    const std::string memberText = R"({"accountId":"a","email":"e","role":"member"})";
    using ObserveMember = std::function<JSONValue(const SharedBrainMemberView&)>;
    // wrapPublicJwk takes any object, {} included, and is checked for presence only; an array or
    // text in its place refuses the member.
    const std::vector<std::pair<Field, ObserveMember>> memberFields = {
        {{"accountId", Shape::text, Rule::required, {}},
         [](const SharedBrainMemberView& m) { return JSONValue(m.accountId); }},
        {{"role", Shape::text, Rule::required, {}}, [](const SharedBrainMemberView& m) { return JSONValue(m.role); }},
        {{"wrapPublicJwk", Shape::object, Rule::optional, {}},
         [](const SharedBrainMemberView& m) { return m.wrapPublicJwk ? JSONValue(true) : JSONValue(); }},
    };
    for (const auto& [field, observe] : memberFields) {
        checkEveryValue<SharedBrainMemberView>(memberText, field, observe);
    }

    const std::string inviteText = R"({"brainId":"s1","name":"n","color":"c","token":"t","invitedAt":1})";
    using ObserveInvite = std::function<JSONValue(const PendingSharedBrainInvite&)>;
    // invitedAt takes any number, negative or 1e308, unlike the whole-number epochs; status may be
    // absent but not of another type.
    const std::vector<std::pair<Field, ObserveInvite>> inviteFields = {
        {{"brainId", Shape::text, Rule::required, {}},
         [](const PendingSharedBrainInvite& i) { return JSONValue(i.brainId); }},
        {{"invitedAt", Shape::number, Rule::required, {}},
         [](const PendingSharedBrainInvite& i) { return JSONValue(i.invitedAt); }},
        {{"status", Shape::text, Rule::optional, {}},
         [](const PendingSharedBrainInvite& i) { return optionalText(i.status); }},
    };
    for (const auto& [field, observe] : inviteFields) {
        checkEveryValue<PendingSharedBrainInvite>(inviteText, field, observe);
    }
}

// The brain of good invitation i: every fifth one a listed brain, the
// others new brains, each named by two invitations in a row.
std::string invitedBrain(std::size_t i) { return i % 5 == 0 ? "s" + std::to_string(i) : "new" + std::to_string(i / 2); }

// A list of `count` brains in which brain i carries a member list that
// mixes i % 4 good members with hostile ones, and invitations of which
// every third is hostile.
std::string crowdedList(std::size_t count, const std::string& lastBrain = "") {
    // Each entry breaks one rule: a key that is not an object, a missing role, an element that is
    // no object, or a numeric accountId. A member list skips such entries one by one.
    const std::vector<std::string> badMembers = {
        R"({"accountId":"x","email":"e","role":"member","wrapPublicJwk":"not an object"})",
        R"({"accountId":"x","email":"e","role":"member","wrapPublicJwk":[1,2]})",
        R"({"accountId":"x","email":"e"})",
        R"("member")",
        R"(null)",
        R"({"accountId":7,"email":"e","role":"member"})",
    };
    std::string text = R"({"brains":[)";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ",";
        const std::string id = "s" + std::to_string(i);
        std::string members;
        // Brain 3 gets three good members, each followed by a bad one, and then the last bad one
        // added after the loop; brain 0 gets that last one alone. It has no comma after it, so the
        // array closes properly.
        for (std::size_t m = 0; m < i % 4; ++m) {
            members += R"({"accountId":"a)" + std::to_string(m) + R"(","email":"","role":"member","wrapPublicJwk":)" +
                       std::string(fixtures::publicJwkText) + "},";
            members += badMembers[(i + m) % badMembers.size()] + ",";
        }
        members += badMembers[i % badMembers.size()];
        // Even brains hold wrong types in all three lenient fields and must read with defaults;
        // odd ones hold a good ownerId and unread, with two invitations that do not read.
        const std::string lenient = i % 2 == 0 ? R"("ownerId":5,"unread":"yes","invites":{})"
                                               : R"("ownerId":"o","unread":true,"invites":[3,{"email":"x"}])";
        // 1e2 is written with an exponent but is the whole number 100, so it must read as an
        // epoch; empty texts count as present.
        text += R"({"id":")" + id +
                R"(","token":"","name":"","color":"","updatedAt":-0.0,"keyEpoch":1e2,)"
                R"("role":"member","members":[)" +
                members + "]," + lenient + "}";
    }
    // The added comma needs at least one brain before it, so count must not be 0 when lastBrain is
    // given.
    if (!lastBrain.empty()) text += "," + lastBrain;
    text += R"(],"pendingInvites":[)";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ",";
        if (i % 3 == 2) {
            text += R"({"brainId":"s0","name":"n","color":"c","token":"t","invitedAt":"yesterday"})";
        } else {
            text += R"({"brainId":")" + invitedBrain(i) + R"(","name":"n","color":"c","token":"t)" + std::to_string(i) +
                    R"(","invitedAt":1})";
        }
    }
    return text + "]}";
}

TEST(HostileSharedAnswers, ThousandsOfBrainsKeepTheirGoodMembersAndInvitations) {
    // A multiple of 3, so that the number of readable invitations below, 3000 / 3 * 2 = 2000, is
    // exact.
    constexpr std::size_t count = 3000;
    const SharedBrainList list = SharedBrainList::fromJSON(JSONValue::parse(crowdedList(count)));
    ASSERT_EQ(list.brains.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const SharedBrainView& view = list.brains[i];
        ASSERT_EQ(view.members.size(), i % 4) << i;
        for (std::size_t m = 0; m < view.members.size(); ++m) {
            EXPECT_EQ(view.members[m].accountId, "a" + std::to_string(m));
            EXPECT_TRUE(view.members[m].wrapPublicJwk);
        }
        EXPECT_EQ(view.ownerId, i % 2 == 0 ? "" : "o");
        EXPECT_EQ(view.unread, i % 2 == 1);
        EXPECT_TRUE(view.invites.empty());
        EXPECT_EQ(view.keyEpoch, 100);
    }
    // Two of every three invitations read; open are the first of each new
    // brain.
    EXPECT_EQ(list.pendingInvites.size(), count / 3 * 2);
    std::vector<std::string> expectedTokens;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < count; ++i) {
        // Drops the invitations that do not read and those to brains already in the list, which do
        // not count as open.
        if (i % 3 == 2 || i % 5 == 0) continue;
        // Invitations 6 and 7 both name new3, as 6 / 2 and 7 / 2 are both 3, so only t6 is
        // expected of the two. The first tokens are t1, t3, t4 and t6.
        if (seen.insert(invitedBrain(i)).second) expectedTokens.push_back("t" + std::to_string(i));
    }
    std::vector<std::string> openTokens;
    for (const PendingSharedBrainInvite& invite : list.openInvites()) openTokens.push_back(invite.token);
    EXPECT_EQ(openTokens, expectedTokens);
}

TEST(HostileSharedAnswers, OneBrainThatDoesNotReadFailsTheWholeList) {
    // In turn: an epoch that is not whole, a snapshot that is no object, an incomplete wrapped
    // key, no role, and a brain that is a text. Unlike a member or invitation, a bad brain is not
    // skipped.
    const std::vector<std::string> lastBrains = {
        R"({"id":"bad","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":0.5,"role":"member"})",
        R"({"id":"bad","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":0,"role":"member","snapshot":[]})",
        R"({"id":"bad","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":0,"role":"member","wrap":{"v":1}})",
        R"({"id":"bad","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":0})",
        R"("brain")",
    };
    for (const std::string& last : lastBrains) {
        // Parsed outside the check, so the exception can come only from decoding; 300 good brains
        // before the bad one do not save the list.
        const JSONValue json = JSONValue::parse(crowdedList(300, last));
        EXPECT_THROW((void)SharedBrainList::fromJSON(json), JSONDecodeError) << last;
    }
}

TEST(HostileSharedAnswers, NestingAtTheDepthLimitReadsAndOneLevelMoreIsRefusedAsText) {
    // Root object, "brains" array, the view, its snapshot: four levels
    // before the snapshot's own deep key; the member's key sits two deeper.
    const std::size_t room = kMaxJSONDepth - 4;
    // Both values end at the same level: 4 + depth for the snapshot, 6 + (depth - 2) for the
    // member's key. With room both reach the limit exactly.
    const auto listWith = [&](std::size_t depth) {
        return R"({"brains":[{"id":"s1","token":"t","name":"n","color":"c","updatedAt":1,"keyEpoch":0,)"
               R"("role":"member","snapshot":{"revision":3,"deep":)" +
               nested(depth, '[', "", ']') +
               R"(},"members":[{"accountId":"a","email":"e","role":"member","wrapPublicJwk":{"x":)" +
               nested(depth - 2, '[', "", ']') + "}}]}]}";
    };
    const SharedBrainList list = SharedBrainList::fromJSON(JSONValue::parse(listWith(room)));
    ASSERT_EQ(list.brains.size(), 1u);
    ASSERT_TRUE(list.brains[0].snapshot);
    EXPECT_EQ(list.brains[0].snapshot->revision, 3);
    // A snapshot key with no field of its own is kept in the extras of its rows.
    EXPECT_NE(list.brains[0].snapshot->rows.extras.find("deep"), nullptr);
    ASSERT_EQ(list.brains[0].members.size(), 1u);
    // The deep values survive copying, comparing and writing.
    const SharedBrainList copy = list;
    EXPECT_EQ(copy.brains[0], list.brains[0]);
    EXPECT_FALSE(toJSONText(list.brains[0].members[0].toJSON()).empty());

    try {
        (void)JSONValue::parse(listWith(room + 1));
        FAIL() << "parsed";
    } catch (const JSONParseError& error) {
        // The kind tells the depth refusal from a syntax error in the text built above.
        EXPECT_EQ(error.kind(), JSONParseError::Kind::tooDeep);
    }
}

}  // namespace
}  // namespace vevu
