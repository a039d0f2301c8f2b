/*
 * Follows # and @ mentions from a rich-text note to the ids they stand for. mentionText flattens
 * the document into lines and leaves code out, typedIds looks up the mentions of title and body
 * among the given tags and people, and linkFingerprint condenses those tags and people into a
 * value that changes when links might. One sample document serves the first two, with names placed
 * both inside and outside code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteSearchTestSupport.hpp"
#include "catalog/ThoughtPickers.hpp"

namespace vevu {
namespace {

using namespace fixtures::search;

TipTapNode text(std::string value, std::optional<JSONArray> marks = std::nullopt) {
    return TipTapNode("text", std::move(value), std::nullopt, std::nullopt, std::move(marks));
}

TipTapNode block(std::string type, std::vector<TipTapNode> children) {
    return TipTapNode(std::move(type), std::nullopt, std::move(children));
}

// Marks a run of text as inline code, which hides its mentions; the bold mark below must not.
const JSONArray kCodeMark{JSONValue(JSONObject{{"type", JSONValue("code")}})};
const JSONArray kBoldMark{JSONValue(JSONObject{{"type", JSONValue("bold")}})};

// Every name occurs once, so a test can tell from the result which part of the document was read.
TipTapDoc sampleBody() {
    return TipTapDoc(
        "doc",
        {block("paragraph", {text("Call "), text("@ann", kBoldMark), TipTapNode("hardBreak"), text("#home")}),
         block("codeBlock", {text("#secret @bob")}),
         block("bulletList",
               {block("listItem", {block("paragraph", {text("about "), text("#inline", kCodeMark), text(" #work")})})}),
         block("paragraph", {}), block("blockquote", {block("paragraph", {block("span", {text("nested @carl")})})})});
}

// The hard break starts a new line, while the code block and the empty paragraph add none.
// Removing "#inline" leaves the spaces on both sides of it, hence the two before "#work".
TEST(ThoughtPickersMentions, MentionTextSkipsCode) {
    // The quote's paragraph has no direct text child: it is walked into, and the
    // span holding the text becomes the line.
    EXPECT_EQ(ThoughtPickers::mentionText(sampleBody()), "Call @ann\n#home\nabout  #work\nnested @carl");
    EXPECT_EQ(ThoughtPickers::mentionText(TipTapDoc("doc", {})), "");
}

TEST(ThoughtPickersMentions, DeepDocumentsDoNotOverflowTheStack) {
    TipTapNode node = block("paragraph", {text("#deep")});
    // With 50,000 levels, a walk that calls itself for each level could exhaust the stack.
    // Destroying the tree at the end of the test has to cope with the same depth.
    for (int i = 0; i < 50000; ++i) {
        std::vector<TipTapNode> children;
        children.push_back(std::move(node));  // moved, not copied: building stays linear
        node = TipTapNode("blockquote", std::nullopt, std::move(children));
    }
    const TipTapDoc doc("doc", {std::move(node)});
    EXPECT_EQ(ThoughtPickers::mentionText(doc), "#deep");
}

TEST(ThoughtPickersMentions, TypedIdsReadTitleAndBodyOutsideCode) {
    const std::vector<Tag> tags{tag("t-home", "home"), tag("t-work", "work"), tag("t-secret", "secret"),
                                tag("t-inline", "inline"), tag("t-title", "Title Tag")};
    const std::vector<VaultPerson> people{personNamed("p-ann", "Ann"), personNamed("p-bob", "Bob"),
                                          personNamed("p-carl", "Carl")};
    // "#title-tag" finds the tag named "Title Tag" through its slug. Ann is mentioned in both
    // title and body but appears once in the set, and the ids for secret, bob and inline are
    // absent because those stand in code.
    const auto ids = ThoughtPickers::typedIds("Plan #title-tag with @Ann", sampleBody(), tags, people,
                                              time::Calendar("America/New_York"));
    EXPECT_EQ(ids, (std::unordered_set<std::string>{"t-title", "p-ann", "t-home", "t-work", "p-carl"}));
    EXPECT_TRUE(ThoughtPickers::typedIds(" ", TipTapDoc("doc", {}), tags, people, time::Calendar::utc()).empty());
}

TEST(ThoughtPickersMentions, LinkFingerprintFollowsWhatLinksDependOn) {
    const std::vector<Tag> tags{tag("a", "one"), tag("b", "two", "a")};
    std::vector<VaultPerson> people{personNamed("p", "P")};
    const auto base = ThoughtPickers::linkFingerprint(tags, people);
    EXPECT_EQ(ThoughtPickers::linkFingerprint(tags, people), base);

    std::vector<Tag> renamed = tags;
    renamed[1].name = "three";
    EXPECT_NE(ThoughtPickers::linkFingerprint(renamed, people), base);
    std::vector<Tag> moved = tags;
    moved[1].parentId.reset();
    EXPECT_NE(ThoughtPickers::linkFingerprint(moved, people), base);
    // A missing parent and an empty parent id must give different values, so absence needs a mark
    // of its own.
    std::vector<Tag> emptyParent = moved;
    emptyParent[1].parentId = "";
    EXPECT_NE(ThoughtPickers::linkFingerprint(emptyParent, people), ThoughtPickers::linkFingerprint(moved, people));
    // Changes the shared list in place, so comparisons that need the earlier people must come
    // before this line. The name stays the same; the new time alone has to alter the value.
    people[0].updatedAt = 5;
    EXPECT_NE(ThoughtPickers::linkFingerprint(tags, people), base);
    // Both tags read "abc" when id and name are run together, so the boundary between fields has
    // to count as well.
    EXPECT_NE(ThoughtPickers::linkFingerprint({tag("ab", "c")}, {}),
              ThoughtPickers::linkFingerprint({tag("a", "bc")}, {}));
}

}  // namespace
}  // namespace vevu
