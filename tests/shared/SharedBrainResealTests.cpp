/*
 * Checks how a brain's rows move from one content key to another. One group of helpers builds
 * sealed values and a full set of rows, and another finds a value in the result and tries to open
 * it with a given key. The first test moves a whole snapshot; the next two take the rule for what
 * counts as a sealed value and the walk that replaces such values on their own. The last two cover
 * very deep nesting and rows that cannot be encoded as JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "shared/SharedBrainReseal.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

// Three different keys let a test tell, by trying to open a value, which key it is sealed under.
const SymmetricKey oldKey = fixtures::keyOf(1);
const SymmetricKey newKey = fixtures::keyOf(2);
// Neither the source nor the target of a move, so a value under it cannot be opened with the old
// key and has to stay as it is.
const SymmetricKey strangerKey = fixtures::keyOf(3);

JSONValue sealed(const std::string& text, const SymmetricKey& key = oldKey) {
    return Vault::encrypt(std::string_view(text), key).toJSON();
}

// The text a sealed value holds under the key; none when it does not open.
std::optional<std::string> openedWith(const JSONValue& value, const SymmetricKey& key) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const JSONValue* iv = object->find("iv");
    const JSONValue* data = object->find("data");
    // A missing or non-text nonce or data yields none, so the dereferences on the next line are
    // always valid.
    if (!iv || !data || !iv->stringValue() || !data->stringValue()) return std::nullopt;
    // The version is fixed at 1 here and the value's own "v" is not looked at, so tests that care
    // about "v" compare it separately.
    return Vault::tryDecryptString(CipherEnvelope{1, *iv->stringValue(), *data->stringValue()}, key);
}

// Nothing is checked on the way: the list, the index and the key must all exist. The result refers
// into the document, which must outlive it.
const JSONValue& at(const JSONValue& document, const std::string& list, std::size_t index, const std::string& key) {
    return *document.find(list)->arrayValue()->at(index).find(key);
}

// A brain's rows with a value of every kind sealed under the old key, one
// title under a stranger's key, and sealed values in places the walk must
// leave alone.
VaultSnapshot sealedRows() {
    // Old-key values sit in brains, deletedComments and journal, which must not change, and also
    // inside a comment's thread, which must. The title of note-2 is the one under the stranger's
    // key.
    JSONObjectBuilder document(12);
    document.add("revision", 4)
        .add("brains", JSONValue(JSONArray{JSONObjectBuilder(4)
                                               .add("id", "brain-1")
                                               .add("name", "Garden")
                                               .add("color", "#336699")
                                               .add("createdAt", 1)
                                               .add("secret", sealed("brain text"))
                                               .build()}))
        .add("notes", JSONValue(JSONArray{JSONObjectBuilder(8)
                                              .add("id", "note-1")
                                              .add("title", sealed("first title"))
                                              .add("body", sealed("{\"type\":\"doc\"}"))
                                              .add("plainText", sealed("first"))
                                              .add("brainId", "brain-1")
                                              .add("tagIds", JSONArray())
                                              .add("source", "web")
                                              .add("createdAt", 2)
                                              .add("updatedAt", 3)
                                              .build(),
                                          JSONObjectBuilder(8)
                                              .add("id", "note-2")
                                              .add("title", sealed("stranger", strangerKey))
                                              .add("body", sealed("{\"type\":\"doc\"}"))
                                              .add("plainText", sealed("second"))
                                              .add("brainId", "brain-1")
                                              .add("tagIds", JSONArray())
                                              .add("source", "web")
                                              .add("createdAt", 2)
                                              .add("updatedAt", 3)
                                              .build()}))
        .add("tags", JSONValue(JSONArray{JSONObjectBuilder(2).add("id", "tag-1").add("name", sealed("roses")).build()}))
        .add("todos", JSONValue(JSONArray{JSONObjectBuilder(6)
                                              .add("id", "todo-1")
                                              .add("title", sealed("water"))
                                              .add("items", sealed("[]"))
                                              .add("status", "open")
                                              .add("createdAt", 4)
                                              .add("updatedAt", 5)
                                              .build()}))
        .add("attachments", JSONValue(JSONArray{JSONObjectBuilder(9)
                                                    .add("id", "att-1")
                                                    .add("noteId", "note-1")
                                                    .add("kind", "file")
                                                    .add("mimeType", "text/plain")
                                                    .add("filename", sealed("a.txt"))
                                                    .add("size", 3)
                                                    .add("createdAt", 6)
                                                    .add("updatedAt", 7)
                                                    .add("data", sealed("abc"))
                                                    .build()}))
        .add("deletedNotes", JSONValue(JSONArray{JSONObjectBuilder(2).add("id", "note-0").add("deletedAt", 8).build()}))
        .add("comments",
             JSONValue(JSONArray{
                 JSONObjectBuilder(2)
                     .add("id", "comment-1")
                     .add("thread", JSONValue(JSONArray{JSONObjectBuilder(1).add("body", sealed("nice")).build()}))
                     .build()}))
        .add("deletedComments",
             JSONValue(JSONArray{JSONObjectBuilder(2).add("id", "comment-0").add("note", sealed("gone")).build()}))
        .add("journal", JSONValue(JSONArray{sealed("kept aside")}));
    // Going through VaultSnapshot means that lists it has no field for, such as comments, travel
    // in its extras and have to come out again in toJSON.
    return VaultSnapshot::fromJSON(document.build());
}

TEST(SharedBrainReseal, EverySealedValueOfTheFiveListsMovesToTheNewKey) {
    const VaultSnapshot before = sealedRows();
    // Taken from the snapshot rather than from the built document, so both sides of the
    // comparisons have been through the same toJSON.
    const JSONValue old = before.toJSON();
    const JSONValue moved = SharedBrainInvites::reseal(before, oldKey, newKey).toJSON();

    struct Place {
        const char* list;
        std::size_t index;
        const char* key;
        const char* text;
    };
    // The title of note-2 is left out because it must not move; it is compared with the old rows
    // further down.
    const std::vector<Place> places{
        {"notes", 0, "title", "first title"}, {"notes", 0, "body", "{\"type\":\"doc\"}"},
        {"notes", 0, "plainText", "first"},   {"notes", 1, "plainText", "second"},
        {"tags", 0, "name", "roses"},         {"todos", 0, "title", "water"},
        {"todos", 0, "items", "[]"},          {"attachments", 0, "filename", "a.txt"},
        {"attachments", 0, "data", "abc"},
    };
    for (const Place& place : places) {
        const JSONValue& value = at(moved, place.list, place.index, place.key);
        EXPECT_EQ(openedWith(value, newKey), place.text) << place.list << " " << place.key;
        // Opening under the new key alone would not show that the old key has lost access, so both
        // keys are tried on each value.
        EXPECT_EQ(openedWith(value, oldKey), std::nullopt) << place.list << " " << place.key;
        EXPECT_NE(*value.find("iv"), *at(old, place.list, place.index, place.key).find("iv")) << "a fresh nonce";
    }
    // This body lies in an array inside the comment, so it moves only if the walk goes below the
    // top-level fields of a row.
    const JSONValue& comment = moved.find("comments")->arrayValue()->at(0).find("thread")->arrayValue()->at(0);
    EXPECT_EQ(openedWith(*comment.find("body"), newKey), "nice");

    // A title sealed under another key stays byte for byte; the lists that
    // hold nothing sealed are not touched.
    EXPECT_EQ(at(moved, "notes", 1, "title"), at(old, "notes", 1, "title"));
    // Since sealedRows puts old-key values in three of these four lists, equality shows that the
    // lists are skipped, not that they had nothing to move.
    for (const char* untouched : {"brains", "deletedNotes", "deletedComments", "journal"}) {
        EXPECT_EQ(*moved.find(untouched), *old.find(untouched)) << untouched;
    }
    EXPECT_EQ(moved.find("revision")->numberValue(), 4);
}

TEST(SharedBrainReseal, OnlyVersionOneValuesWithBothTextsAreSealedValues) {
    const JSONObject envelope = *sealed("inner").objectValue();
    // The envelope is copied before the change, so a case differs from a valid sealed value in
    // exactly one member.
    const auto withMember = [&envelope](const char* key, JSONValue value) {
        JSONObject changed = envelope;
        changed.set(key, std::move(value));
        return changed;
    };
    struct Case {
        const char* name;
        JSONObject object;
        bool sealedValue;
    };
    // The number 1 and the text "1" both pass as the version, but true does not, even though it
    // could convert to 1. The nonce must be text that is not empty, the data must be text, and
    // unknown members do no harm.
    const std::vector<Case> cases{
        {"version 1", envelope, true},
        {"version as text", withMember("v", JSONValue("1")), true},
        {"version 2", withMember("v", JSONValue(2)), false},
        {"version as other text", withMember("v", JSONValue("one")), false},
        {"version true", withMember("v", JSONValue(true)), false},
        {"empty nonce", withMember("iv", JSONValue("")), false},
        {"numeric data", withMember("data", JSONValue(7)), false},
        {"extra keys", withMember("alg", JSONValue("aes")), true},
    };
    for (const Case& c : cases) EXPECT_EQ(SharedBrainInvites::isSealedValue(c.object), c.sealedValue) << c.name;
}

TEST(SharedBrainReseal, TheWalkStopsAtSealedValuesAndEntersEverythingElse) {
    // "v" as text comes back as the number 1, extra keys kept, and what a
    // sealed value holds is not walked into.
    JSONObject textVersion = *sealed("outer").objectValue();
    textVersion.set("v", JSONValue("1"));
    // Sealed under the old key like the outer value; if the walk went inside, this member would
    // change too.
    textVersion.set("meta", sealed("inside a sealed value"));
    // Nonce and data are real, but version 2 makes this an ordinary object: its data must stay as
    // it is while its child is still visited and moved.
    JSONObject notSealed = *sealed("not a sealed value").objectValue();
    notSealed.set("v", JSONValue(2));
    notSealed.set("child", sealed("child"));

    // The four elements are a sealed value, an object that only looks like one, a number and a
    // null; the result keeps their order, so out[0] to out[3] match them.
    const JSONValue walked = SharedBrainInvites::resealValue(
        JSONValue(JSONArray{JSONValue(textVersion), JSONValue(notSealed), JSONValue(3), JSONValue()}), oldKey, newKey);
    const JSONArray& out = *walked.arrayValue();
    EXPECT_EQ(*out[0].find("v"), JSONValue(1));
    EXPECT_EQ(openedWith(out[0], newKey), "outer");
    // Equal to the input means still sealed under the old key, although the value around it has
    // moved.
    EXPECT_EQ(*out[0].find("meta"), *textVersion.find("meta"));
    EXPECT_EQ(*out[1].find("data"), *notSealed.find("data"));
    EXPECT_EQ(openedWith(*out[1].find("child"), newKey), "child");
    EXPECT_EQ(out[2], JSONValue(3));
    EXPECT_TRUE(out[3].isNull());
}

TEST(SharedBrainReseal, DeepNestingIsWalkedWithoutRecursion) {
    // A walk that called itself for each level would need 200,000 nested calls, more than a usual
    // thread stack holds. Destroying the nested value has to cope with the same depth.
    constexpr int depth = 200'000;
    JSONValue value = sealed("deep");
    for (int i = 0; i < depth; ++i) {
        JSONArray wrapper;
        // Moving hands the nest built so far to the new array; copying it on each round could make
        // the work grow with the square of the depth.
        wrapper.push_back(std::move(value));
        value = JSONValue(std::move(wrapper));
    }
    JSONValue walked = SharedBrainInvites::resealValue(std::move(value), oldKey, newKey);
    const JSONValue* inner = &walked;
    // Steps down as many arrays as were wrapped around the value, by pointer, so nothing is copied
    // and the last step lands on the sealed value.
    for (int i = 0; i < depth; ++i) inner = &inner->arrayValue()->front();
    EXPECT_EQ(openedWith(*inner, newKey), "deep");
}

TEST(SharedBrainReseal, RowsThatCannotBeWrittenFailBeforeAnythingIsReturned) {
    VaultSnapshot broken = sealedRows();
    // JSON has no form for infinity, so these rows cannot be encoded. The value goes into
    // comments, one of the lists whose sealed values move.
    broken.extras.set("comments", JSONValue(JSONArray{JSONValue(std::numeric_limits<double>::infinity())}));
    // The failure must surface as a JSONEncodeError thrown out of reseal, so a caller gets no
    // partly moved snapshot.
    EXPECT_TRUE(fixtures::errorOf<JSONEncodeError>([&] { (void)SharedBrainInvites::reseal(broken, oldKey, newKey); }));
}

}  // namespace
}  // namespace vevu
