/*
 * Checks the mapping between the editor's JSON marks and the attributes of a text run, mostly by
 * sending marks through attributesForMarks and back through marksForAttributes. Marks with an
 * attribute of their own come back in one fixed order; the rest travel as JSON text in
 * vevuOtherMarks and follow them. Attributes built by hand then cover wrongly typed and unparsable
 * values, and linkString is checked alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/JSONWriter.hpp"
#include "richtext/MarkMapping.hpp"

namespace {
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::JSONArray;
using vevu::JSONValue;
namespace model = vevu::RichTextModel;

// Returns a copy, because the parsed value is a temporary that ends with this statement. The array
// is dereferenced unchecked, so the text must be a JSON array.
JSONArray marks(std::string_view json) { return *JSONValue::parse(json).arrayValue(); }

// Marks through the attributes of a run and back.
TEST(MarkMapping, MarksComeBackInTheEditorsOrder) {
    struct Case {
        const char* marks;
        const char* back;
    };
    // The fixed order is link, bold, code, italic, strike, underline. A link whose href is 3 holds
    // no text, so it travels with the other marks and lands behind underline. Type names match by
    // exact case, which makes "Bold" another mark, and the second of two links replaces the first.
    const std::vector<Case> cases = {
        {R"([])", R"([])"},
        {R"([{"type":"bold","attrs":{"x":1}}])", R"([{"type":"bold"}])"},
        {R"([{"type":"italic"},{"type":"link","attrs":{"href":"https://a.b"}},{"type":"bold"}])",
         R"([{"type":"link","attrs":{"href":"https://a.b"}},{"type":"bold"},{"type":"italic"}])"},
        {R"([{"type":"link","attrs":{"href":"h","target":"_blank"}}])", R"([{"type":"link","attrs":{"href":"h"}}])"},
        {R"([{"type":"link","attrs":{"href":3}},{"type":"underline"},{"type":"strike"}])",
         R"([{"type":"strike"},{"type":"underline"},{"type":"link","attrs":{"href":3}}])"},
        {R"(["odd",{"type":"code"}])", R"([{"type":"code"},"odd"])"},
        {R"([{"type":"highlight"},{"noType":1},{"type":"bold"},{"type":"Bold"}])",
         R"([{"type":"bold"},{"type":"highlight"},{"noType":1},{"type":"Bold"}])"},
        {R"([{"type":"underline"},{"type":"strike"},{"type":"italic"},{"type":"code"},{"type":"bold"}])",
         R"([{"type":"bold"},{"type":"code"},{"type":"italic"},{"type":"strike"},{"type":"underline"}])"},
        {R"([{"type":"link","attrs":{"href":"a"}},{"type":"link","attrs":{"href":"b"}}])",
         R"([{"type":"link","attrs":{"href":"b"}}])"},
    };
    for (const Case& c : cases) {
        // Compared as JSON values: other marks come back with sorted keys.
        const JSONArray back = model::marksForAttributes(model::attributesForMarks(marks(c.marks)));
        EXPECT_EQ(JSONValue(back), JSONValue::parse(c.back))
            << c.marks << " gave " << vevu::toJSONText(JSONValue(back));
    }
}

TEST(MarkMapping, OtherMarksAreStoredAsSortedKeyJSON) {
    const Attributes attributes =
        model::attributesForMarks(marks(R"([{"type":"bold"},{"type":"highlight","attrs":{"color":"red"}}])"));
    EXPECT_EQ(attributes.get(AttributeKey::vevuBold), vevu::AttributeValue(true));
    ASSERT_NE(attributes.string(AttributeKey::vevuOtherMarks), nullptr);
    // The input wrote type before attrs, the stored text sorts them. Bold is left out because it
    // has its own attribute.
    EXPECT_EQ(*attributes.string(AttributeKey::vevuOtherMarks), R"([{"attrs":{"color":"red"},"type":"highlight"}])");

    // With nothing left over the key is absent, not set to an empty array.
    EXPECT_FALSE(model::attributesForMarks(marks(R"([{"type":"bold"}])")).has(AttributeKey::vevuOtherMarks));

    // A mark JSON cannot write leaves an empty value, which reads back as none.
    const Attributes unwritable = model::attributesForMarks(JSONArray{JSONValue(std::nan(""))});
    // ASSERT rather than EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(unwritable.string(AttributeKey::vevuOtherMarks), nullptr);
    EXPECT_EQ(*unwritable.string(AttributeKey::vevuOtherMarks), "");
    EXPECT_TRUE(model::marksForAttributes(unwritable).empty());
}

TEST(MarkMapping, AttributesReadAsMarksByPresence) {
    Attributes attributes{{AttributeKey::vevuBold, false},
                          {AttributeKey::vevuBlock, std::string("h2")},
                          {AttributeKey::link, true},
                          {AttributeKey::vevuOtherMarks, std::string("{\"type\":\"x\"}")}};
    // A false flag still marks; a link that is no text and other marks that
    // are no array add nothing.
    EXPECT_EQ(vevu::toJSONText(JSONValue(model::marksForAttributes(attributes))), R"([{"type":"bold"}])");

    // Text that does not parse is passed over too, so the one mark left is bold.
    attributes.set(AttributeKey::vevuOtherMarks, std::string("not json"));
    EXPECT_EQ(model::marksForAttributes(attributes).size(), 1u);
}

TEST(MarkMapping, LinkString) {
    EXPECT_EQ(model::linkString(vevu::AttributeValue(std::string("https://x"))), "https://x");
    EXPECT_EQ(model::linkString(vevu::AttributeValue(true)), std::nullopt);
    EXPECT_EQ(model::linkString(std::nullopt), std::nullopt);
}

}  // namespace
