/*
 * Checks the rich text document tree: its JSON form in both directions, the errors that malformed
 * input raises, and equality between nodes. Most cases go from text to a document and back, so
 * they show what decoding drops and what it keeps. The last test builds a very deep tree and runs
 * the tree operations on a thread with a small stack, where recursion by depth would crash.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/TipTapDoc.hpp"

namespace {
using vevu::JSONDecodeError;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::TipTapDoc;
using vevu::TipTapNode;

// Decodes and encodes in one go, so a difference between input and output may come from either
// half.
std::string roundTrip(std::string_view text) { return TipTapDoc::fromJSONText(text).toJSONText(); }

// Null and empty are different inputs: a null text, content, attrs or marks leaves the field
// absent and its key unwritten, while an empty string or array survives. Marks are kept as raw
// JSON, so even a string or a number among them passes through.
TEST(TipTapDoc, JSONRoundTrips) {
    struct Case {
        const char* name;
        const char* input;
        const char* output;
    };
    // Expected texts are exact, including key order: type, text, content, attrs, marks within a
    // node, whatever order the input had.
    const std::vector<Case> cases = {
        {"empty document", R"({"type":"doc","content":[]})", R"({"type":"doc","content":[]})"},
        {"document keys beyond the two are dropped", R"({"content":[],"type":"doc","version":2})",
         R"({"type":"doc","content":[]})"},
        {"null text reads as absent", R"({"type":"doc","content":[{"type":"text","text":null}]})",
         R"({"type":"doc","content":[{"type":"text"}]})"},
        {"empty text stays", R"({"type":"doc","content":[{"type":"text","text":""}]})",
         R"({"type":"doc","content":[{"type":"text","text":""}]})"},
        {"empty content stays", R"({"type":"doc","content":[{"type":"paragraph","content":[]}]})",
         R"({"type":"doc","content":[{"type":"paragraph","content":[]}]})"},
        {"null fields read as absent",
         R"({"type":"doc","content":[{"type":"paragraph","content":null,"attrs":null,"marks":null}]})",
         R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"unknown keys are dropped", R"({"type":"doc","content":[{"id":"n1","type":"paragraph"}]})",
         R"({"type":"doc","content":[{"type":"paragraph"}]})"},
        {"keys written in field order",
         R"({"type":"doc","content":[{"marks":[{"type":"bold"}],"attrs":{"z":1},"text":"a","type":"text"}]})",
         R"({"type":"doc","content":[{"type":"text","text":"a","attrs":{"z":1},"marks":[{"type":"bold"}]}]})"},
        {"unknown node and mark types pass through",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"mention","attrs":{"id":"x","label":"Ann","n":[1,2.5,null]}},{"type":"text","text":"hi","marks":[{"type":"highlight","attrs":{"color":"red"}},"odd",7]}]}]})",
         R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"mention","attrs":{"id":"x","label":"Ann","n":[1,2.5,null]}},{"type":"text","text":"hi","marks":[{"type":"highlight","attrs":{"color":"red"}},"odd",7]}]}]})"},
        {"attrs may be any value", R"({"type":"doc","content":[{"type":"x","attrs":"s"},{"type":"y","attrs":[1]}]})",
         R"({"type":"doc","content":[{"type":"x","attrs":"s"},{"type":"y","attrs":[1]}]})"},
        {"quoted numbers stay strings", R"({"type":"doc","content":[{"type":"heading","attrs":{"level":"3"}}]})",
         R"({"type":"doc","content":[{"type":"heading","attrs":{"level":"3"}}]})"},
        {"the type is not checked", R"({"type":"page","content":[]})", R"({"type":"page","content":[]})"},
    };
    for (const Case& c : cases) {
        // The case name is printed on failure, since the two texts alone may not show which rule
        // broke.
        EXPECT_EQ(roundTrip(c.input), c.output) << c.name;
    }
}

// Sorting reaches into nested nodes and into the free-form attrs, where "b" came before "a" in the
// input.
TEST(TipTapDoc, SortedKeysWhenAsked) {
    const TipTapDoc doc =
        TipTapDoc::fromJSONText(R"({"type":"doc","content":[{"type":"table","content":[],"attrs":{"b":1,"a":2}}]})");
    EXPECT_EQ(doc.toJSONText({.sortedKeys = true}),
              R"({"content":[{"attrs":{"a":2,"b":1},"content":[],"type":"table"}],"type":"doc"})");
}

// One bad node deep in the tree rejects the whole document instead of being skipped. A missing
// required key, a null in its place and a value of the wrong type are three separate kinds of
// error.
TEST(TipTapDoc, MalformedDocumentsFailWholeWithThePathOfTheFault) {
    using Kind = JSONDecodeError::Kind;
    struct Case {
        const char* input;
        Kind kind;
        const char* path;
    };
    // The path joins keys and array positions with dots, and positions count from zero. In the
    // last case the second top-level node has a second child whose type is a number, which gives
    // "content.Index 1.content.Index 1.type". A fault in the root itself has an empty path.
    const std::vector<Case> cases = {
        {R"({"type":"doc"})", Kind::keyNotFound, "content"},
        {R"({"type":"doc","content":null})", Kind::valueNotFound, "content"},
        {R"({"type":"doc","content":{}})", Kind::typeMismatch, "content"},
        {R"({"content":[]})", Kind::keyNotFound, "type"},
        {R"({"type":1,"content":[]})", Kind::typeMismatch, "type"},
        {R"([])", Kind::typeMismatch, ""},
        {R"({"type":"doc","content":[{"text":"a"}]})", Kind::keyNotFound, "content.Index 0.type"},
        {R"({"type":"doc","content":[{"type":null}]})", Kind::valueNotFound, "content.Index 0.type"},
        {R"({"type":"doc","content":[{"type":"p"},"x"]})", Kind::typeMismatch, "content.Index 1"},
        {R"({"type":"doc","content":[{"type":"text","text":5}]})", Kind::typeMismatch, "content.Index 0.text"},
        {R"({"type":"doc","content":[{"type":"p","marks":{}}]})", Kind::typeMismatch, "content.Index 0.marks"},
        {R"({"type":"doc","content":[{"type":"p","content":"a"}]})", Kind::typeMismatch, "content.Index 0.content"},
        {R"({"type":"doc","content":[{"type":"p"},{"type":"p","content":[{"type":"t"},{"type":2}]}]})",
         Kind::typeMismatch, "content.Index 1.content.Index 1.type"},
    };
    for (const Case& c : cases) {
        try {
            TipTapDoc::fromJSONText(c.input);
            // Reached when decoding did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "decoded: " << c.input;
        } catch (const JSONDecodeError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.input;
            EXPECT_EQ(error.pathText(), c.path) << c.input;
        }
    }
    // Text that is not JSON at all fails in the parser with another exception type, before there
    // is any path to report.
    EXPECT_THROW(TipTapDoc::fromJSONText("{\"type\":"), vevu::JSONParseError);
}

// Equality must tell apart whatever the JSON form tells apart, or a change such as adding an empty
// content array would go unseen.
TEST(TipTapDoc, EqualityKeepsAbsentEmptyAndOrderApart) {
    const TipTapNode bare("paragraph");
    const TipTapNode emptyContent("paragraph", std::nullopt, std::vector<TipTapNode>{});
    EXPECT_NE(bare, emptyContent);
    EXPECT_NE(TipTapNode("text"), TipTapNode("text", ""));

    // Builds a one-node document whose text node carries the given marks. The node's constructor
    // takes type, text, content, attrs and marks in that order, so content and attrs are passed as
    // absent.
    const auto withMarks = [](std::vector<const char*> types) {
        vevu::JSONArray marks;
        for (const char* type : types) marks.push_back(JSONObject{{"type", type}});
        return TipTapDoc("doc", {TipTapNode("text", "a", std::nullopt, std::nullopt, marks)});
    };
    EXPECT_EQ(withMarks({"bold", "italic"}), withMarks({"bold", "italic"}));
    // Marks are compared as an array, so the same two in another order make a different document.
    EXPECT_NE(withMarks({"bold", "italic"}), withMarks({"italic", "bold"}));

    // Text compares by canonical equivalence, attrs by JSON value equality.
    EXPECT_EQ(TipTapNode("text", "caf\u00e9"), TipTapNode("text", "cafe\u0301"));
    // Member order inside attrs does not count, and the integer 1 equals 1.0.
    EXPECT_EQ(TipTapNode("h", std::nullopt, std::nullopt, JSONValue(JSONObject{{"a", 1}, {"b", 2}})),
              TipTapNode("h", std::nullopt, std::nullopt, JSONValue(JSONObject{{"b", 2}, {"a", 1.0}})));
    // A JSON null set in memory is a value and differs from no attrs, although decoding a null
    // attrs gives none.
    EXPECT_NE(TipTapNode("h", std::nullopt, std::nullopt, JSONValue(nullptr)), TipTapNode("h"));

    const TipTapDoc decoded =
        TipTapDoc::fromJSONText(R"({"type":"doc","content":[{"type":"paragraph","content":[]}]})");
    // The decoded empty array matches the node built with an empty vector and not the bare one, so
    // decoding keeps that difference too.
    EXPECT_EQ(decoded, TipTapDoc("doc", {emptyContent}));
    EXPECT_NE(decoded, TipTapDoc("doc", {bare}));
}

// Runs `body` on a thread with a small stack, where a walk that recursed
// once per tree level would overflow long before the tree ends.
void onSmallStack(void (*body)()) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 256 KiB shared among the 20000 levels of the deep tree leaves about 13 bytes a level, far
    // less than a call frame needs. The size is set through pthreads because std::thread offers no
    // way to choose it.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* run) -> void* {
                      // The thread takes a single void pointer, so the function travels as one and
                      // is cast back here. That is why the body must be a plain function or a
                      // lambda without captures.
                      reinterpret_cast<void (*)()>(run)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(body)),
              0);
    // Waits for the body to end, so its expectations are recorded before the calling test returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Imported text can nest lists as deep as it has lines; none of the tree's
// own operations may grow the call stack with the depth.
TEST(TipTapDoc, DeepTreesAreCopiedComparedCodedAndFreedWithoutRecursion) {
    // The trees are local to this lambda, so their destructors also run on the small stack when it
    // ends.
    onSmallStack([] {
        constexpr int depth = 20000;
        TipTapNode root("bulletList");
        TipTapNode* tip = &root;
        for (int i = 0; i < depth; ++i) {
            // Goes one level down per pass by giving the current tip a single child. The pointer
            // into the vector stays valid because nothing more is added to that vector afterwards.
            // Types alternate: pass 0 adds a listItem, pass 1 a bulletList.
            tip->content.emplace();
            tip->content->push_back(TipTapNode(i % 2 ? "bulletList" : "listItem"));
            tip = &tip->content->back();
        }
        tip->text = "leaf";

        TipTapNode copy = root;
        EXPECT_EQ(copy, root);
        // Changes the deepest node of the original alone. The copy must keep "leaf", and the
        // comparison has to get to the bottom to see the difference.
        tip->text = "changed";
        EXPECT_NE(copy, root);

        // The JSON value is as deep as the tree, so building, reading and freeing it are put to
        // the same test.
        const JSONValue json = copy.toJSON();
        const TipTapNode decoded = TipTapNode::fromJSON(json);
        EXPECT_EQ(decoded, copy);
        // Assigning over a tree that is already deep must release the old nodes as well as copy
        // the new ones.
        copy = root;
        EXPECT_EQ(copy, root);
    });
}

}  // namespace
