// Filling a person row's avatar and file contents from another copy of the
// same person.
#include <gtest/gtest.h>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "people/PersonBlobs.hpp"

namespace vevu {
namespace {

// The text must hold a JSON object, because the result of objectValue() is dereferenced unchecked.
// The return copies the object out before the parsed temporary is gone.
JSONObject objectOf(const char* text) { return *JSONValue::parse(text).objectValue(); }

// An entry is filled only if it has a text id and no "data" member at all; a null there already
// counts as contents. In the first case file "a" takes "face" from the other row's avatar, while
// "f9" has no match and stays bare.
TEST(PersonBlobsFillTest, EntriesWithoutContentsTakeThoseOfTheSameIdFromTheOtherRow) {
    struct Case {
        const char* name;
        const char* person;
        const char* other;
        const char* expected;
    };
    // In the third case "f" is offered "first", "second" and "third" in turn, avatar before files.
    // The last holder wins, and the final "f" without data does not wipe it.
    const Case cases[] = {
        {"avatar and files take contents by id, from either place of the other row",
         R"({"id":"p","avatar":{"id":"a"},"files":[{"id":"f1"},{"id":"a"},{"id":"f9"}],"n":1})",
         R"({"avatar":{"id":"a","data":"face"},"files":[{"id":"f1","data":"one"}]})",
         R"({"id":"p","avatar":{"id":"a","data":"face"},"files":[{"id":"f1","data":"one"},{"id":"a","data":"face"},{"id":"f9"}],"n":1})"},
        {"contents already there stay, null too",
         R"({"avatar":{"id":"a","data":null},"files":[{"id":"f","data":"mine"}]})",
         R"({"avatar":{"id":"a","data":"face"},"files":[{"id":"f","data":"theirs"}]})",
         R"({"avatar":{"id":"a","data":null},"files":[{"id":"f","data":"mine"}]})"},
        {"the last entry of an id that has contents gives them", R"({"files":[{"id":"f"}]})",
         R"({"avatar":{"id":"f","data":"first"},"files":[{"id":"f","data":"second"},{"id":"f","data":"third"},{"id":"f"}]})",
         R"({"files":[{"id":"f","data":"third"}]})"},
        {"ids match under canonical equivalence", "{\"files\":[{\"id\":\"caf\xc3\xa9\"}]}",
         "{\"files\":[{\"id\":\"cafe\xcc\x81\",\"data\":\"x\"}]}",
         "{\"files\":[{\"id\":\"caf\xc3\xa9\",\"data\":\"x\"}]}"},
        {"entries without a text id and members of other shapes stay",
         R"({"avatar":"none","files":[{"id":1},7,{"name":"x"}]})",
         R"({"files":[{"id":1,"data":"x"}],"avatar":{"id":"none","data":"y"}})",
         R"({"avatar":"none","files":[{"id":1},7,{"name":"x"}]})"},
        {"files that are no list stay", R"({"files":{"id":"f"}})", R"({"files":[{"id":"f","data":"x"}]})",
         R"({"files":{"id":"f"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is parsed and written again, so both sides go through one writer and
        // spacing in the literals does not matter.
        EXPECT_EQ(toJSONText(JSONValue(PersonBlobs::fillingBlobData(objectOf(c.person), objectOf(c.other)))),
                  toJSONText(JSONValue::parse(c.expected)));
    }
}

}  // namespace
}  // namespace vevu
