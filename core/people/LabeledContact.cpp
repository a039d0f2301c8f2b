/*
 * Gives contacts their JSON form, equality and hash. fromJSON reads the three keys that toJSON
 * writes, and the hash covers the same fields as ==, so a new field has to reach all four
 * functions.
 */
#include "people/LabeledContact.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

LabeledContact LabeledContact::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return LabeledContact{
        .id = in.required<std::string>("id"),
        .value = in.required<std::string>("value"),
        .label = in.required<std::string>("label"),
    };
}

JSONValue LabeledContact::toJSON() const {
    return JSONObjectBuilder(3).add("id", id).add("value", value).add("label", label).build();
}

bool operator==(const LabeledContact& a, const LabeledContact& b) {
    return textEqual(a.id, b.id) && textEqual(a.value, b.value) && textEqual(a.label, b.label);
}

}  // namespace vevu

std::size_t std::hash<vevu::LabeledContact>::operator()(const vevu::LabeledContact& contact) const {
    // Canonical forms, so that contacts equal under == hash alike.
    const std::hash<std::string> hashText;
    std::size_t h = hashText(vevu::canonicalText(contact.id));
    for (const std::string* field : {&contact.value, &contact.label}) {
        // Shifting the running h into each step makes the result depend on order, so a contact
        // with value and label swapped will in general hash differently.
        h ^= hashText(vevu::canonicalText(*field)) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
}
