// The document text is written member by member, straight from the snapshot;
// it must be byte for byte the text of the document value (toJSON()).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SnapshotTestSupport.hpp"
#include "model/JSONErrors.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

const std::string kTomb = R"([{"id":"x","deletedAt":1}])";

// Raw rows of every kind the overlay meets: unknown keys, a repeated id (the
// second with another time), rows without an id, with a non-string id, rows
// that do not decode and values that are not objects.
std::string mixedDocument() {
    // The escapes inside the raw literals reach the JSON parser undecoded, so both ways of writing
    // start from decoded strings and must choose the same escapes again. The id with the accent is
    // different: the compiler already turns it into one precomposed letter, which a later case
    // compares with its decomposed form.
    return R"({"revision":7,"updatedAt":1.25,"vault":)" + kVault + R"(,"brains":[{"id":"b","name":"In\/box"}],)" +
           R"("notes":[)" + noteRow("n1", R"(,"mood":{"x":[1,null,"\u0001"]})") + "," + noteRow("n2") + "," +
           noteRow("n1", R"(,"updatedAt":9,"dup":true)") + R"(,{"title":"no id","n":1.5},7,{"id":3},)" +
           noteRow("caf\u00e9") + "," + noteRow("n3", R"(,"createdAt":"soon")") + R"(],"tags":[{"id":"t","x":[]}],)" +
           R"("todos":[)" + todoRow("d1", R"(,"later":"\/path")") + "," + todoRow("d2") + "," + todoRow("d1") + "]," +
           R"("attachments":[)" + attachmentRow("a1", R"(,"data":{"v":1,"iv":"aXY=","data":"ZA=="})") +
           "],"
           R"("deletedNotes":)" +
           kTomb + R"(,"deletedPeople":)" + kTomb +
           R"(,"people":[{"id":"p","name":"Zo\u00eb \"Q\" \\ \ud83d\ude00","tags":[[1,[2,[3]]]]},"x",null],)" +
           R"("themes":[{"a":1e300,"b":-0.5}],"emails":[[],{}],"todoTemplates":[{"t":1}],)" +
           R"("settings":{"weekStart":"monday","nested":{"k":[true,false]}},)" +
           R"("zeta":{"tab":"a\tb"},"\u00e9t\u00e9":[1,2]})";
}

using SnapshotCase = std::pair<const char*, std::function<VaultSnapshot()>>;

// Every case is a function that builds its snapshot from scratch, so changes made for one cannot
// leak into the next. The name only labels a failure.
std::vector<SnapshotCase> snapshotCases() {
    return {
        {"empty", [] { return VaultSnapshot(); }},
        {"as read", [] { return decode(mixedDocument()); }},
        {"typed rows changed",
         [] {
             // The raw lists are left alone, so the writer has to merge the changed fields into
             // the raw rows with the same ids.
             VaultSnapshot s = decode(mixedDocument());
             s.notes[0].brainId = "b2";
             s.notes[0].pinned = true;
             s.todos[1].brainId = "elsewhere";
             s.brains[0].name = "Renamed";
             return s;
         }},
        {"typed rows added, repeated and given canonically equal ids",
         [] {
             // The new note is pushed twice, which gives a repeated id with no raw row behind it.
             VaultSnapshot s = decode(mixedDocument());
             StoredNote added = s.notes[0];
             added.id = "new";
             s.notes.push_back(added);
             s.notes.push_back(added);
             // This id spells the accent as e plus U+0301. Its bytes differ from those of the raw
             // row's id, but Unicode treats the two as equal, so both writers must agree on
             // whether they match.
             StoredNote decomposed = s.notes[0];
             decomposed.id = "cafe\u0301";
             decomposed.brainId = "decomposed";
             s.notes.push_back(decomposed);
             StoredTodo todo = s.todos[0];
             todo.id = "d3";
             // Inserting at the front makes the typed order disagree with the raw order.
             s.todos.insert(s.todos.begin(), todo);
             return s;
         }},
        {"typed rows without raw rows",
         [] {
             // With no raw rows to follow, the rows come from the typed lists alone, including a
             // repeated id.
             VaultSnapshot s = decode(mixedDocument());
             s.rawNotes.clear();
             s.rawTodos.clear();
             s.rawAttachments.clear();
             s.notes.push_back(s.notes[0]);
             return s;
         }},
        {"raw rows without typed rows",
         [] {
             // The reverse situation: raw rows remain with no typed row to match, and the
             // attachments are absent although raw attachments exist.
             VaultSnapshot s = decode(mixedDocument());
             s.notes.clear();
             s.todos.clear();
             s.attachments.reset();
             return s;
         }},
        {"values built in code",
         [] {
             VaultSnapshot s = decode(mixedDocument());
             // Strings built in code bypass the parser and may hold invalid UTF-8: a stray 0xFF
             // byte, an encoded surrogate and, in the next line, a lead byte with nothing after
             // it. Both ways of writing must treat them alike.
             s.people.push_back(JSONValue("ill \xff formed \xed\xa0\x80 text"));
             s.rawNotes.push_back(JSONValue(JSONObject{{"id", JSONValue("odd\xc0")}, {"k", JSONValue(1)}}));
             s.extras.set("notes", JSONValue("never written"));
             s.extras.set("late", JSONValue(JSONArray{JSONValue("/"), JSONValue(2.5)}));
             s.deletedTodos.reset();
             s.revision = std::numeric_limits<std::int64_t>::max();
             return s;
         }},
        {"a typed row that does not convert",
         [] {
             VaultSnapshot s = decode(mixedDocument());
             // One broken row still has a raw row behind it, the other exists only as a typed row.
             // Neither may turn into an error, since a throw from either writer would fail the
             // test.
             s.notes[0].createdAt = std::numeric_limits<double>::quiet_NaN();
             s.notes.push_back(s.notes[0]);
             s.notes.back().id = "typed only";
             return s;
         }},
    };
}

TEST(VaultSnapshotText, IsTheTextOfTheDocumentValue) {
    for (const auto& [name, make] : snapshotCases()) {
        // Both texts come from the same snapshot, so they can differ only through the way they are
        // written.
        const VaultSnapshot s = make();
        EXPECT_EQ(s.toJSONText(), toJSONText(s.toJSON())) << name;
    }
}

TEST(VaultSnapshotText, ANonFiniteNumberAnywhereIsTheSameTypedError) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<const char*, std::function<void(VaultSnapshot&)>>> spoilers = {
        {"raw row",
         [&](VaultSnapshot& s) {
             // This row has no id and no typed counterpart, so its NaN reaches the writer as it
             // stands. Unlike a bad number in a typed row, it must be reported.
             s.rawNotes.push_back(JSONValue(JSONObject{{"n", JSONValue(nan)}}));
         }},
        {"untyped list", [&](VaultSnapshot& s) { s.people.push_back(JSONValue(nan)); }},
        {"extra", [&](VaultSnapshot& s) { s.extras.set("z", JSONValue(nan)); }},
    };
    for (const auto& [name, spoil] : spoilers) {
        // A fresh snapshot each time keeps the bad number to one place, which proves that each
        // path finds it.
        VaultSnapshot s = decode(mixedDocument());
        spoil(s);
        // The error's kind is compared as well as its type, hence the explicit catch. The failure
        // line inside the block is reached only when nothing was thrown.
        try {
            static_cast<void>(s.toJSONText());
            ADD_FAILURE() << name << ": written";
        } catch (const JSONEncodeError& error) {
            EXPECT_EQ(error.kind(), JSONEncodeError::Kind::nonFiniteNumber) << name;
        }
    }
}

}  // namespace
}  // namespace vevu
