// The row lists are written straight from the typed rows' fields; the text
// must be byte for byte that of the overlay's JSON (overlayRows), whatever
// the raw rows hold next to the typed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/Brain.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/Note.hpp"
#include "model/RowOverlayText.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"

namespace vevu {
namespace {

template <class Row>
std::string overlaidText(const std::vector<Row>& typed, const JSONArray& raw) {
    return toJSONText(JSONValue(VaultMerge::overlayRows(typed, raw)));
}

template <class Row>
std::string writtenText(const std::vector<Row>& typed, const JSONArray& raw) {
    std::string out = "<before>";
    VaultMerge::appendOverlaidRows(out, typed, raw);
    return out.substr(8);
}

// --- a randomised corpus ----------------------------------------------------

// What a row member holds, for making random rows of every type from one
// description.
enum class Shape { id, text, number, integer, flag, envelope, ids, anything };

struct Member {
    const char* key;
    Shape shape;
    bool required;
    std::vector<const char*> choices = {};  // for a text drawn from a few values
};

const double kTwo53 = 9007199254740992.0;
const double kTwo63 = 9223372036854775808.0;

class Corpus {
public:
    explicit Corpus(std::uint64_t seed) : random_(seed) {}

    // A raw row as another client may have stored it: the members of the
    // row type in random order, some missing, some of the wrong type, and
    // unknown keys anywhere.
    JSONValue rawRow(const std::vector<Member>& members, const std::string& id) {
        std::vector<JSONObject::Member> out;
        for (const Member& member : members) {
            if (!member.required && oneIn(3)) continue;
            if (std::string_view(member.key) == "id") {
                out.emplace_back("id", JSONValue(id));
            } else {
                out.emplace_back(member.key, oneIn(25) ? anything(0) : value(member));
            }
        }
        for (std::size_t extra = below(3); extra > 0; --extra) {
            const std::size_t at = below(out.size() + 1);
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {unknownKey(), anything(0)});
        }
        if (oneIn(3)) std::shuffle(out.begin() + 1, out.end(), random_);
        return JSONValue(JSONObject::fromMembers(std::move(out)));
    }

    // The raw row as the typed row reads it, edited the way a writer edits
    // typed rows: a member changed, emptied, spelled in another equivalent
    // way, or taken out of range.
    JSONValue edited(JSONValue row, const std::vector<Member>& members) {
        JSONObject& object = *row.objectValue();
        for (std::size_t edits = below(3); edits > 0; --edits) {
            const Member& member = members[1 + below(members.size() - 1)];
            switch (below(6)) {
                case 0: object.set(member.key, value(member)); break;
                case 1: object.set(member.key, JSONValue("")); break;
                case 2: object.erase(member.key); break;
                case 3: {
                    const JSONValue* held = object.find(member.key);
                    const std::string* text = held ? held->stringValue() : nullptr;
                    if (text) object.set(member.key, JSONValue(otherSpelling(*text)));
                    break;
                }
                case 4: object.set(member.key, JSONValue(pick(std::vector{kTwo63, -kTwo63, 1e300, -0.0}))); break;
                default: break;  // left as read
            }
        }
        return row;
    }

    JSONValue junk() {
        const std::vector<JSONValue> kinds = {JSONValue(5),
                                              JSONValue("x"),
                                              JSONValue(),
                                              JSONValue(JSONObject{}),
                                              JSONValue(JSONObject{{"id", JSONValue(3)}}),
                                              JSONValue(JSONArray{JSONValue(1)})};
        return kinds[below(kinds.size())];
    }

    std::string id() {
        static const std::vector<const char*> ids = {"a", "b", "c", "d", "e", "caf\u00e9", "cafe\u0301", ""};
        return ids[below(ids.size())];
    }

    std::size_t below(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    bool oneIn(std::size_t n) { return below(n) == 0; }

private:
    template <class T>
    T pick(const std::vector<T>& values) {
        return values[below(values.size())];
    }

    JSONValue value(const Member& member) {
        switch (member.shape) {
            case Shape::id: return JSONValue(id());
            case Shape::text: return JSONValue(member.choices.empty() ? text() : std::string(pick(member.choices)));
            case Shape::number: return JSONValue(number());
            case Shape::integer: return JSONValue(integer());
            case Shape::flag: return JSONValue(oneIn(2));
            case Shape::envelope: return envelope();
            case Shape::ids: {
                JSONArray list;
                for (std::size_t n = below(4); n > 0; --n) list.push_back(JSONValue(id()));
                return JSONValue(std::move(list));
            }
            case Shape::anything: return anything(0);
        }
        return JSONValue();
    }

    // Texts that every escape, the solidus, non-ASCII and canonically
    // equivalent spellings, and ill-formed bytes meet.
    std::string text() {
        static const std::vector<const char*> texts = {
            "plain",
            "",
            "with \"quotes\" and \\ back",
            "a/b//c",
            "tab\there\nnl\x01\x1f",
            "\xe2\x80\xa8",
            "caf\u00e9",
            "cafe\u0301",
            "\xff\xfe",
            "ill \xed\xa0\x80 formed",
            "emoji \xf0\x9f\x98\x80",
            "0123456789abcdef0123456789abcdef/+=",
        };
        return texts[below(texts.size())];
    }

    static std::string otherSpelling(const std::string& text) {
        if (text == "caf\u00e9") return "cafe\u0301";
        if (text == "cafe\u0301") return "caf\u00e9";
        return text + "!";
    }

    double number() {
        static const std::vector<double> numbers = {
            0.0,    -0.0,       1.0,    -1.0,    0.1,    1e-7,    1.5,   1e21,
            kTwo53, kTwo53 + 2, kTwo63, -kTwo63, 5e-324, 1.7e308, 12.75, 1700000000123.0,
            0.0001};
        return oneIn(4) ? std::uniform_real_distribution<double>(-1e6, 1e6)(random_) : pick(numbers);
    }

    double integer() {
        static const std::vector<double> integers = {0.0, -3.0, 42.0, kTwo53, -kTwo63, 9.2e18, 2.5};
        return pick(integers);
    }

    JSONValue envelope() {
        JSONObject envelope;
        envelope.append("v", JSONValue(oneIn(8) ? 2.0 : 1.0));
        envelope.append("iv", JSONValue(pick(std::vector<const char*>{"AAECAwQFBgcICQoL", "a/b+c=", ""})));
        envelope.append("data", JSONValue(pick(std::vector<const char*>{"c2VhbGVk/dGV4dA==", "ZA==", "", "x\"y"})));
        if (oneIn(8)) envelope.append("tag", JSONValue(1));
        if (oneIn(4)) {
            std::vector<JSONObject::Member> members(envelope.members());
            std::shuffle(members.begin(), members.end(), random_);
            return JSONValue(JSONObject::fromMembers(std::move(members)));
        }
        return JSONValue(std::move(envelope));
    }

    std::string unknownKey() {
        static const std::vector<const char*> keys = {"clientVersion", "z", "\u00e9t\u00e9", "a/b", "", "x\"y"};
        return keys[below(keys.size())];
    }

    JSONValue anything(int depth) {
        switch (below(depth > 2 ? 5 : 7)) {
            case 0: return JSONValue();
            case 1: return JSONValue(oneIn(2));
            case 2: return JSONValue(number());
            case 3: return JSONValue(text());
            case 4: return JSONValue(std::to_string(below(100)));  // a number written as text
            case 5: {
                JSONArray list;
                for (std::size_t n = below(3); n > 0; --n) list.push_back(anything(depth + 1));
                return JSONValue(std::move(list));
            }
            default: {
                JSONObject object;
                for (std::size_t n = below(3); n > 0; --n) object.set(unknownKey(), anything(depth + 1));
                return JSONValue(std::move(object));
            }
        }
    }

    std::mt19937_64 random_;
};

const std::vector<Member> kNoteMembers = {
    {"id", Shape::id, true},
    {"title", Shape::envelope, true},
    {"body", Shape::envelope, true},
    {"plainText", Shape::envelope, true},
    {"brainId", Shape::id, true},
    {"tagIds", Shape::ids, true},
    {"personIds", Shape::ids, false},
    {"source", Shape::text, true, {"web", "mobile", "share", "something new"}},
    {"externalId", Shape::text, false},
    {"eventId", Shape::id, false},
    {"datedAt", Shape::number, false},
    {"pinned", Shape::flag, false},
    {"archivedAt", Shape::number, false},
    {"habitId", Shape::text, false},
    {"createdAt", Shape::number, true},
    {"updatedAt", Shape::number, true},
    {"sealedAt", Shape::number, false},
};

const std::vector<Member> kTodoMembers = {
    {"id", Shape::id, true},
    {"title", Shape::envelope, true},
    {"noteId", Shape::id, false},
    {"brainId", Shape::id, true},
    {"tagIds", Shape::ids, false},
    {"status", Shape::text, true, {"open", "done", "waiting", "later"}},
    {"dueAt", Shape::number, false},
    {"recurrence", Shape::text, true, {"none", "daily", "weekly", "fortnightly"}},
    {"repeat", Shape::anything, false},
    {"dateOnly", Shape::flag, false},
    {"items", Shape::envelope, false},
    {"completedAt", Shape::number, false},
    {"createdAt", Shape::number, true},
    {"updatedAt", Shape::number, true},
    {"nudgeText", Shape::text, false},
    {"nudgeAt", Shape::number, false},
    {"personIds", Shape::ids, false},
    {"followUpCount", Shape::integer, false},
    {"kind", Shape::text, false, {"await", "todo"}},
    {"waitingOnLabel", Shape::envelope, false},
    {"awaitEndedAt", Shape::number, false},
};

const std::vector<Member> kTagMembers = {
    {"id", Shape::id, true},          {"name", Shape::envelope, true},     {"parentId", Shape::id, false},
    {"sharedId", Shape::text, false}, {"updatedAt", Shape::number, false},
};

const std::vector<Member> kBrainMembers = {
    {"id", Shape::id, true},
    {"name", Shape::text, false},
    {"color", Shape::text, false, {"#6B756E", "#ffffff", ""}},
    {"emoji", Shape::text, false},
    {"parentId", Shape::id, false},
    {"createdAt", Shape::number, false},
    {"sharedId", Shape::text, false},
    {"sharedRole", Shape::text, false, {"owner", "editor"}},
    {"keyEpoch", Shape::integer, false},
    {"sharedRevision", Shape::integer, false},
    {"archivedAt", Shape::number, false},
};

const std::vector<Member> kAttachmentMembers = {
    {"id", Shape::id, true},
    {"noteId", Shape::id, true},
    {"kind", Shape::text, false, {"image", "audio", "file", "hologram"}},
    {"mimeType", Shape::text, false, {"image/jpeg", "audio/mp4", ""}},
    {"filename", Shape::envelope, true},
    {"size", Shape::integer, false},
    {"createdAt", Shape::number, false},
    {"updatedAt", Shape::number, false},
    {"durationMs", Shape::number, false},
    {"transcript", Shape::envelope, false},
    {"data", Shape::envelope, false},
};

template <class Row>
std::optional<Row> decodedRow(const JSONValue& json) {
    try {
        return Row::fromJSON(json);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// One list: raw rows (repeats, junk, rows of ids the typed list lacks) and
// typed rows read from them and edited, in another order, with repeats and
// rows of their own.
template <class Row>
std::pair<std::vector<Row>, JSONArray> randomList(Corpus& corpus, const std::vector<Member>& members) {
    JSONArray raw;
    std::vector<Row> typed;
    for (std::size_t n = corpus.below(7); n > 0; --n) {
        if (corpus.oneIn(6)) {
            raw.push_back(corpus.junk());
            continue;
        }
        raw.push_back(corpus.rawRow(members, corpus.id()));
        if (corpus.oneIn(4)) continue;  // a raw row without a typed row
        if (std::optional<Row> row = decodedRow<Row>(corpus.edited(raw.back(), members))) typed.push_back(*row);
    }
    for (std::size_t n = corpus.below(3); n > 0; --n) {
        if (std::optional<Row> row = decodedRow<Row>(corpus.rawRow(members, corpus.id()))) typed.push_back(*row);
    }
    if (corpus.oneIn(3)) std::reverse(typed.begin(), typed.end());
    if (corpus.oneIn(5)) raw.clear();
    return {std::move(typed), std::move(raw)};
}

template <class Row>
void expectSameBytesOverACorpus(const std::vector<Member>& members, const char* name) {
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        Corpus corpus(seed);
        auto [typed, raw] = randomList<Row>(corpus, members);
        if (corpus.oneIn(10) && !typed.empty()) {
            // A row that cannot be written: left out, its raw row kept.
            typed.front().updatedAt = std::numeric_limits<double>::quiet_NaN();
        }
        ASSERT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << name << ", seed " << seed;
    }
}

TEST(OverlaidRowsText, IsTheTextOfTheOverlaidRowsOverARandomCorpus) {
    expectSameBytesOverACorpus<StoredNote>(kNoteMembers, "notes");
    expectSameBytesOverACorpus<StoredTodo>(kTodoMembers, "todos");
    expectSameBytesOverACorpus<StoredTag>(kTagMembers, "tags");
    expectSameBytesOverACorpus<StoredAttachment>(kAttachmentMembers, "attachments");
}

TEST(OverlaidRowsText, BrainsWithoutUpdateTimesToo) {
    // Brains carry no "updatedAt": every typed brain builds on the first raw
    // row of its id.
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        Corpus corpus(seed);
        const auto [typed, raw] = randomList<Brain>(corpus, kBrainMembers);
        ASSERT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << "seed " << seed;
    }
}

// --- the cases the corpus must not miss, one by one ----------------------------

const std::string kEnvelope = R"({"v":1,"iv":"aXY=","data":"ZA\/=="})";

std::string noteText(const std::string& extra = "", const std::string& title = kEnvelope) {
    return R"({"id":"n","title":)" + title + R"(,"body":)" + kEnvelope + R"(,"plainText":)" + kEnvelope +
           R"(,"brainId":"b","tagIds":["t"],"source":"web","createdAt":1,"updatedAt":2)" + extra + "}";
}

TEST(OverlaidRowsText, EachWayARowMeetsItsRawRow) {
    struct Case {
        const char* name;
        std::string raw;
        std::function<void(StoredNote&)> edit;
    };
    const std::vector<Case> cases = {
        {"unchanged", noteText(), [](StoredNote&) {}},
        {"unknown keys before, between and after", R"({"z":1,)" + noteText(R"(,"y":[null,"\/"])").substr(1),
         [](StoredNote&) {}},
        {"members in another order",
         R"({"updatedAt":2,"brainId":"b","id":"n","title":)" + kEnvelope + R"(,"body":)" + kEnvelope +
             R"(,"plainText":)" + kEnvelope + R"(,"tagIds":["t"],"source":"web","createdAt":1,"k":0})",
         [](StoredNote&) {}},
        {"a sealed value with its members in another order", noteText("", R"({"data":"ZA\/==","v":1,"iv":"aXY="})"),
         [](StoredNote&) {}},
        {"a sealed value with a member more", noteText("", R"({"v":1,"iv":"aXY=","data":"ZA\/==","tag":0})"),
         [](StoredNote& n) {
             n.title = CipherEnvelope{1, "aXY=", "ZA/=="};
         }},
        {"an equivalent spelling of a text", noteText(R"(,"habitId":"cafe\u0301")"),
         [](StoredNote& n) { n.habitId = "caf\u00e9"; }},
        {"an emptied text takes the raw one", noteText(R"(,"habitId":"h")"), [](StoredNote& n) { n.habitId = ""; }},
        {"a changed value wins", noteText(R"(,"archivedAt":5)"), [](StoredNote& n) { n.archivedAt = 6; }},
        {"a value the row type reads as the typed one keeps its rendering", noteText(R"(,"source":"share")"),
         [](StoredNote& n) { n.source = NoteSource::web; }},
        {"a member the raw row lacks", noteText(), [](StoredNote& n) { n.pinned = false; }},
        {"a raw member of the wrong type", noteText(R"(,"pinned":"yes")"), [](StoredNote& n) { n.pinned = true; }},
        {"numbers at the edges", noteText(R"(,"datedAt":9007199254740993,"sealedAt":-0.0)"),
         [](StoredNote& n) {
             n.datedAt = kTwo53;
             n.sealedAt = 0.0;
             n.createdAt = 5e-324;
             n.updatedAt = -kTwo63;
         }},
        {"a text needing every escape", noteText(),
         [](StoredNote& n) { n.externalId = "\"\\/\b\f\n\r\t\x01\x7f\xe2\x80\xa8 \xc3\xa9 \xff"; }},
    };
    for (const Case& c : cases) {
        const JSONArray raw{JSONValue::parse(c.raw)};
        std::vector<StoredNote> typed = {StoredNote::fromJSON(JSONValue::parse(noteText()))};
        c.edit(typed.front());
        EXPECT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << c.name;
    }
}

TEST(OverlaidRowsText, TodoRepeatRulesOfEveryShape) {
    const std::string base = R"({"id":"d","title":)" + kEnvelope +
                             R"(,"brainId":"b","status":"open","recurrence":"none","createdAt":1,"updatedAt":2)";
    struct Case {
        const char* name;
        std::string rawExtra;
        std::optional<JSONValue> typedRule;
    };
    JSONValue deep = JSONValue(1);
    for (std::size_t level = 0; level < kMaxJSONDepth; ++level) deep = JSONValue(JSONArray{std::move(deep)});
    const std::vector<Case> cases = {
        {"as read", R"(,"repeat":{"kind":"daily","every":2})", JSONValue::parse(R"({"every":2,"kind":"daily"})")},
        {"null takes the raw rule", R"(,"repeat":{"kind":"daily"})", JSONValue()},
        {"changed", R"(,"repeat":{"kind":"daily"})", JSONValue::parse(R"({"kind":"weekly"})")},
        {"new", "", JSONValue(JSONArray{JSONValue("/")})},
        {"too deep to write", R"(,"repeat":1)", deep},
        {"not finite", R"(,"repeat":1)", JSONValue(JSONArray{JSONValue(std::numeric_limits<double>::infinity())})},
    };
    for (const Case& c : cases) {
        const JSONArray raw{JSONValue::parse(base + c.rawExtra + "}")};
        std::vector<StoredTodo> typed = {StoredTodo::fromJSON(raw.front())};
        typed.front().repeatRule = c.typedRule;
        EXPECT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << c.name;
    }
}

TEST(OverlaidRowsText, ANonFiniteNumberInARawRowIsATypedErrorAndLeavesTheTextAlone) {
    const JSONArray raw{JSONValue(JSONObject{{"id", JSONValue("a")}, {"x", JSONValue(std::nan(""))}})};
    const std::vector<StoredTag> typed = {StoredTag{"a", CipherEnvelope{1, "aXY=", "ZA=="}, {}, {}, {}}};
    std::string out = "kept";
    try {
        VaultMerge::appendOverlaidRows(out, typed, raw);
        ADD_FAILURE() << "written: " << out;
    } catch (const JSONEncodeError& error) {
        EXPECT_EQ(error.kind(), JSONEncodeError::Kind::nonFiniteNumber);
    }
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace vevu
