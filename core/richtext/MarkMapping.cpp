/*
 * Translates between the marks of a text node and the attributes of a run, in both directions.
 * Going in, each mark either sets an attribute of its own or joins one JSON string; going out, the
 * marks are built in a fixed order and those parsed from that string come last. A node marked
 * italic then bold thus comes back as bold then italic.
 */
#include "richtext/MarkMapping.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "model/JSONWriter.hpp"
#include "richtext/RichMark.hpp"

namespace vevu::RichTextModel {
namespace {

// The order marks are written back in; it differs from RichMark::allCases.
constexpr std::array<RichMark, 5> writtenOrder = {RichMark::bold, RichMark::code, RichMark::italic, RichMark::strike,
                                                  RichMark::underline};

// The view points into `mark` and must not outlive it; a missing or non-text type gives an empty
// view.
std::string_view markType(const JSONValue& mark) {
    const JSONValue* type = mark.find("type");
    const std::string* name = type ? type->stringValue() : nullptr;
    return name ? std::string_view(*name) : std::string_view();
}

const std::string* linkHref(const JSONValue& mark) {
    const JSONValue* attrs = mark.find("attrs");
    const JSONValue* href = attrs ? attrs->find("href") : nullptr;
    return href ? href->stringValue() : nullptr;
}

// Sorted keys give marks that differ only in key order the same text, so their attributes compare
// equal.
std::string sortedJSONText(const JSONArray& marks) {
    try {
        return toJSONText(JSONValue(marks), JSONWriteOptions{.sortedKeys = true});
    } catch (const JSONEncodeError&) {
        return std::string();
    }
}

}  // namespace

std::optional<std::string> linkString(const std::optional<AttributeValue>& value) {
    if (!value) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    return std::nullopt;
}

Attributes attributesForMarks(const JSONArray& marks) {
    Attributes attributes;
    JSONArray others;
    for (const JSONValue& mark : marks) {
        const std::string_view type = markType(mark);
        if (const auto modelled = RichMark::fromRawValue(type)) {
            // A link whose href is missing or not text leaves `href` null and falls through to the
            // last branch, which keeps the whole mark.
            attributes.set(modelled->key(), true);
        } else if (const std::string* href = type == "link" ? linkHref(mark) : nullptr) {
            attributes.set(AttributeKey::link, *href);
        } else {
            others.push_back(mark);
        }
    }
    // Set only when there is something to keep, so that plain text carries no extra attribute.
    if (!others.empty()) attributes.set(AttributeKey::vevuOtherMarks, sortedJSONText(others));
    return attributes;
}

JSONArray marksForAttributes(const Attributes& attributes) {
    JSONArray marks;
    if (const auto link = linkString(attributes.get(AttributeKey::link))) {
        marks.push_back(JSONObject{{"type", "link"}, {"attrs", JSONObject{{"href", *link}}}});
    }
    for (const RichMark mark : writtenOrder) {
        if (attributes.has(mark.key())) marks.push_back(JSONObject{{"type", std::string(mark.rawValue())}});
    }
    // Text that does not parse, or parses to something other than an array, adds nothing; the
    // marks built above still stand.
    if (const std::string* stored = attributes.string(AttributeKey::vevuOtherMarks)) {
        if (auto others = JSONValue::tryParse(*stored)) {
            if (JSONArray* list = others->arrayValue()) {
                for (JSONValue& mark : *list) marks.push_back(std::move(mark));
            }
        }
    }
    return marks;
}

}  // namespace vevu::RichTextModel
