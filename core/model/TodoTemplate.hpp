// A todo template: a reusable todo with a name to find it by, the title of
// the todo it creates and a checklist. `TodoTemplate` is the opened form;
// `StoredTodoTemplate` seals the name, the title and the item list (as the
// JSON text of the list) in cipher envelopes.
//
// All three types read strictly: every key is required, null or another type
// fails, and keys that are not fields are ignored and not kept.
#pragma once

#include <string>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct TodoTemplateItem {
    std::string id;
    std::string title;

    // Throws JSONDecodeError.
    [[nodiscard]] static TodoTemplateItem fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const TodoTemplateItem& a, const TodoTemplateItem& b);
};

template <class Text, class Items>
struct TodoTemplateRecord {
    std::string id;
    Text name;   // shown in lists and pickers
    Text title;  // of the todo the template creates
    Items items;
    double createdAt = 0;  // ms since 1970
    double updatedAt = 0;

    // Every key required; times take any number. Throws JSONDecodeError.
    [[nodiscard]] static TodoTemplateRecord fromJSON(const JSONValue& json);
    // Every field in declaration order; an empty item list as [].
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const TodoTemplateRecord& a, const TodoTemplateRecord& b) { return a.equals(b); }

private:
    [[nodiscard]] bool equals(const TodoTemplateRecord& other) const;
};

using TodoTemplate = TodoTemplateRecord<std::string, std::vector<TodoTemplateItem>>;
// `items` holds the sealed JSON text of the item list.
using StoredTodoTemplate = TodoTemplateRecord<CipherEnvelope, CipherEnvelope>;

extern template struct TodoTemplateRecord<std::string, std::vector<TodoTemplateItem>>;
extern template struct TodoTemplateRecord<CipherEnvelope, CipherEnvelope>;

}  // namespace vevu
