#include "model/TodoTemplate.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

TodoTemplateItem TodoTemplateItem::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return TodoTemplateItem{
        .id = in.required<std::string>("id"),
        .title = in.required<std::string>("title"),
    };
}

JSONValue TodoTemplateItem::toJSON() const { return JSONObjectBuilder(2).add("id", id).add("title", title).build(); }

bool operator==(const TodoTemplateItem& a, const TodoTemplateItem& b) {
    return textEqual(a.id, b.id) && textEqual(a.title, b.title);
}

template <class Text, class Items>
TodoTemplateRecord<Text, Items> TodoTemplateRecord<Text, Items>::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return TodoTemplateRecord{
        .id = in.required<std::string>("id"),
        .name = in.required<Text>("name"),
        .title = in.required<Text>("title"),
        .items = in.required<Items>("items"),
        .createdAt = in.required<double>("createdAt"),
        .updatedAt = in.required<double>("updatedAt"),
    };
}

// No field is optional, so each key is written unconditionally, which fromJSON relies on when it
// reads the result back.
template <class Text, class Items>
JSONValue TodoTemplateRecord<Text, Items>::toJSON() const {
    return JSONObjectBuilder(6)
        .add("id", id)
        .add("name", name)
        .add("title", title)
        .add("items", items)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .build();
}

template <class Text, class Items>
bool TodoTemplateRecord<Text, Items>::equals(const TodoTemplateRecord& other) const {
    using rowfields::same;
    return same(id, other.id) && same(name, other.name) && same(title, other.title) && same(items, other.items) &&
           same(createdAt, other.createdAt) && same(updatedAt, other.updatedAt);
}

// Both forms can be instantiated whole, as the record has no members limited to one of them.
// Another pair of types would need its own line here.
template struct TodoTemplateRecord<std::string, std::vector<TodoTemplateItem>>;
template struct TodoTemplateRecord<CipherEnvelope, CipherEnvelope>;

}  // namespace vevu
