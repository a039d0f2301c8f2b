// A seeded corpus of typed rows and the raw rows they stand on, for the
// tests that hold a writer of rows to the row overlay: raw rows as another
// client may have stored them (members missing, of the wrong type, unknown
// keys anywhere, other spellings) and typed rows read from them and edited.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fixtures::rowcorpus {

// What a row member holds, for making random rows of every type from one
// description.
enum class Shape { id, text, number, integer, flag, envelope, ids, anything };

// One entry of a row type's table. `required` only keeps rawRow() from leaving the member out: its
// value can still be of the wrong type, and edited() may still erase it. `choices` counts for
// Shape::text alone.
struct Member {
    const char* key;
    Shape shape;
    bool required;
    std::vector<const char*> choices = {};  // for a text drawn from a few values
};

// 2^53: from here on a double can't hold every whole number, since 2^53 + 1 rounds back to 2^53.
inline const double kTwo53 = 9007199254740992.0;
// 2^63, one more than a signed 64-bit integer can hold, while -2^63 is the lowest value that still
// fits.
inline const double kTwo63 = 9223372036854775808.0;

// Every choice is drawn from the one engine, so a row depends on the seed and on all the draws
// before it: adding, dropping or reordering a draw changes every row that follows. The standard
// distributions may differ between standard libraries, so a seed repeats its rows only with the
// same one.
class Corpus {
public:
    // Unknown keys are drawn from `unknownKeys`.
    explicit Corpus(std::uint64_t seed,
                    std::vector<std::string> unknownKeys = {"clientVersion", "z", "\u00e9t\u00e9", "a/b", "", "x\"y"})
        : random_(seed), unknownKeys_(std::move(unknownKeys)) {}

    // A raw row as another client may have stored it: the members of the
    // row type in random order, some missing, some of the wrong type, and
    // unknown keys anywhere.
    JSONValue rawRow(const std::vector<Member>& members, const std::string& id) {
        // Gathered as a plain list, where a member can go in at any place, and made an object only
        // at the end.
        std::vector<JSONObject::Member> out;
        for (const Member& member : members) {
            // A member that isn't required is left out one time in three; a required one uses no
            // draw here.
            if (!member.required && oneIn(3)) continue;
            // The id is the caller's and never swapped for another type, so a caller can repeat
            // ids on purpose.
            if (std::string_view(member.key) == "id") {
                out.emplace_back("id", JSONValue(id));
            } else {
                out.emplace_back(member.key, oneIn(25) ? anything(0) : value(member));
            }
        }
        // Adds none, one or two unknown members. The place runs from 0 to the size itself, so with
        // five members it is 0 to 5: before the first, between two, or after the last.
        for (std::size_t extra = below(3); extra > 0; --extra) {
            const std::size_t at = below(out.size() + 1);
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {unknownKey(), anything(0)});
        }
        // The first member stays where it is and the rest change places. This needs at least one
        // member, which a table with a required id guarantees.
        if (oneIn(3)) std::shuffle(out.begin() + 1, out.end(), random_);
        return JSONValue(JSONObject::fromMembers(std::move(out)));
    }

    // The raw row as the typed row reads it, edited the way a writer edits
    // typed rows: a member changed, emptied, spelled in another equivalent
    // way, or taken out of range.
    JSONValue edited(JSONValue row, const std::vector<Member>& members) {
        // `row` must hold an object, as rawRow() gives. The edits go to this by-value parameter,
        // so the caller keeps its raw row to compare with.
        JSONObject& object = *row.objectValue();
        for (std::size_t edits = below(3); edits > 0; --edits) {
            // Skips entry 0, the id, so that an edited row still belongs to its raw row. The table
            // needs a second entry: with five, the index is 1 to 4.
            const Member& member = members[1 + below(members.size() - 1)];
            switch (below(6)) {
                case 0: object.set(member.key, value(member)); break;
                // An empty text whatever the member's shape, so a number or a list can become the
                // wrong type here.
                case 1: object.set(member.key, JSONValue("")); break;
                case 2: object.erase(member.key); break;
                case 3: {
                    const JSONValue* held = object.find(member.key);
                    // Only a member that is there and holds text is respelled; otherwise this edit
                    // changes nothing.
                    const std::string* text = held ? held->stringValue() : nullptr;
                    if (text) object.set(member.key, JSONValue(otherSpelling(*text)));
                    break;
                }
                // Also regardless of shape. -0.0 is here because it equals 0 yet keeps its sign,
                // which a writer of numbers has to deal with.
                case 4: object.set(member.key, JSONValue(pick(std::vector{kTwo63, -kTwo63, 1e300, -0.0}))); break;
                default: break;  // left as read
            }
        }
        return row;
    }

    // List elements without a text id: four that aren't objects, an empty object, and one whose id
    // is the number 3.
    JSONValue junk() {
        const std::vector<JSONValue> kinds = {JSONValue(5),
                                              JSONValue("x"),
                                              JSONValue(),
                                              JSONValue(JSONObject{}),
                                              JSONValue(JSONObject{{"id", JSONValue(3)}}),
                                              JSONValue(JSONArray{JSONValue(1)})};
        return kinds[below(kinds.size())];
    }

    // Only eight ids, so lists often repeat one. Two of them are the same word with a composed and
    // a decomposed accent: canonically equivalent, but different bytes.
    std::string id() {
        static const std::vector<const char*> ids = {"a", "b", "c", "d", "e", "caf\u00e9", "cafe\u0301", ""};
        return ids[below(ids.size())];
    }

    // A number from 0 to n - 1. For n of 0 it gives 0 without a draw, since n - 1 would wrap round
    // to the largest size_t.
    std::size_t below(std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    bool oneIn(std::size_t n) { return below(n) == 0; }

private:
    // `values` must not be empty, because below(0) would still index element 0. The result is a
    // copy, so a temporary list may be passed.
    template <class T>
    T pick(const std::vector<T>& values) {
        return values[below(values.size())];
    }

    // A value of the member's own shape; the wrong types come from rawRow() and edited().
    JSONValue value(const Member& member) {
        switch (member.shape) {
            case Shape::id: return JSONValue(id());
            case Shape::text: return JSONValue(member.choices.empty() ? text() : std::string(pick(member.choices)));
            case Shape::number: return JSONValue(number());
            case Shape::integer: return JSONValue(integer());
            case Shape::flag: return JSONValue(oneIn(2));
            case Shape::envelope: return envelope();
            // None to three ids, and the same one may come up twice.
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

    // Swaps the two accented spellings for each other, which changes the bytes but not the text
    // under canonical equivalence. Any other text gets a "!" and so really differs: "" becomes
    // "!".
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
        // One time in four an arbitrary value within a million of zero, otherwise one of the edge
        // cases above, such as 2^53 + 2, the next double after 2^53.
        return oneIn(4) ? std::uniform_real_distribution<double>(-1e6, 1e6)(random_) : pick(numbers);
    }

    double integer() {
        // All within the signed 64-bit range, -2^63 being its very end, but 2.5 isn't whole: a
        // reader of integers has to cope with a fraction too.
        static const std::vector<double> integers = {0.0, -3.0, 42.0, kTwo53, -kTwo63, 9.2e18, 2.5};
        return pick(integers);
    }

    JSONValue envelope() {
        JSONObject envelope;
        // The usual order is v, iv, data. One envelope in eight has version 2, one in eight a
        // fourth member, and one in four has its members shuffled.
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

    // The list given to the constructor needs at least one key, though that key may be the empty
    // text.
    std::string unknownKey() { return unknownKeys_[below(unknownKeys_.size())]; }

    JSONValue anything(int depth) {
        // Below depth 3 a list or an object may come up; from there on only the five plain kinds
        // do, which ends the recursion. Containers thus nest at most three deep.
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
                // Uses set() because unknownKey() may give the same key twice.
                for (std::size_t n = below(3); n > 0; --n) object.set(unknownKey(), anything(depth + 1));
                return JSONValue(std::move(object));
            }
        }
    }

    std::mt19937_64 random_;
    std::vector<std::string> unknownKeys_;
};

// In each of these tables the id comes first and is required: edited() leaves entry 0 alone, and
// rawRow() relies on a row never being empty.
inline const std::vector<Member> kNoteMembers = {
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

// `repeat` takes any value at all, so the wrong-type swap in rawRow() makes no difference to it.
inline const std::vector<Member> kTodoMembers = {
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

inline const std::vector<Member> kTagMembers = {
    {"id", Shape::id, true},          {"name", Shape::envelope, true},     {"parentId", Shape::id, false},
    {"sharedId", Shape::text, false}, {"updatedAt", Shape::number, false},
};

// Only the id is required, so a raw row may consist of nothing else.
inline const std::vector<Member> kBrainMembers = {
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

inline const std::vector<Member> kAttachmentMembers = {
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
    // A row that can't be read is an ordinary outcome here, as edits erase required members and
    // change types. Only JSONDecodeError counts as that; any other exception passes on to the
    // test.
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
    // Up to six raw elements. Four of them could be one junk, one left without a typed row and two
    // read, giving four raw and two typed.
    for (std::size_t n = corpus.below(7); n > 0; --n) {
        if (corpus.oneIn(6)) {
            raw.push_back(corpus.junk());
            continue;
        }
        raw.push_back(corpus.rawRow(members, corpus.id()));
        if (corpus.oneIn(4)) continue;  // a raw row without a typed row
        // The typed row is read from an edited copy, while the list keeps the unedited raw row. If
        // the edit made it unreadable, the raw row simply has no typed one.
        if (std::optional<Row> row = decodedRow<Row>(corpus.edited(raw.back(), members))) typed.push_back(*row);
    }
    // Up to two typed rows whose raw rows are thrown away. Their ids come from the same eight, so
    // one may still match a raw row in the list.
    for (std::size_t n = corpus.below(3); n > 0; --n) {
        if (std::optional<Row> row = decodedRow<Row>(corpus.rawRow(members, corpus.id()))) typed.push_back(*row);
    }
    if (corpus.oneIn(3)) std::reverse(typed.begin(), typed.end());
    // One list in five loses its raw side altogether, leaving the typed rows nothing to stand on.
    if (corpus.oneIn(5)) raw.clear();
    return {std::move(typed), std::move(raw)};
}

// An envelope whose text escapes a slash ("\/"), as other writers may.
inline const std::string kEscapedEnvelope = R"({"v":1,"iv":"aXY=","data":"ZA\/=="})";

}  // namespace vevu::fixtures::rowcorpus
