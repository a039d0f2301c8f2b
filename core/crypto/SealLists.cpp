// Checklists and todo templates: lists sealed as one JSON text, opened
// softly so that a damaged list does not hide the todo or template it
// belongs to.
#include <utility>

#include "crypto/Seal.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::Seal {

namespace {

template <class Row>
std::string listText(const std::vector<Row>& rows) {
    JSONArray array;
    array.reserve(rows.size());
    for (const Row& row : rows) array.push_back(row.toJSON());
    return toJSONText(JSONValue(std::move(array)));
}

template <class Row>
struct SoftList {
    std::vector<Row> rows{};
    bool unreadable = false;
    std::size_t skipped = 0;
};

// The rows of a JSON array text, skipping elements that are not rows; an
// unreadable list when the text is not a JSON array.
template <class Row>
SoftList<Row> rowsOf(const std::optional<std::string>& text) {
    if (!text) return {.unreadable = true};
    const std::optional<JSONValue> json = JSONValue::tryParse(*text);
    const JSONArray* array = json ? json->arrayValue() : nullptr;
    if (!array) return {.unreadable = true};
    std::vector<Row> rows = JSONValue::decodeRows<Row>(*array);
    const std::size_t skipped = array->size() - rows.size();
    return {.rows = std::move(rows), .skipped = skipped};
}

}  // namespace

std::optional<CipherEnvelope> detail::todoItems(const std::vector<TodoItem>& items, RecordSealer& sealer) {
    if (items.empty()) return std::nullopt;
    return sealer.seal(listText(items));
}

std::optional<CipherEnvelope> todoItems(const std::vector<TodoItem>& items, const SymmetricKey& key) {
    RecordSealer sealer(key);
    return detail::todoItems(items, sealer);
}

OpenedTodoItems openTodoItems(const std::optional<CipherEnvelope>& sealed, const SymmetricKey& key) {
    if (!sealed) return {};
    SoftList<TodoItem> list = rowsOf<TodoItem>(Vault::tryDecryptString(*sealed, key));
    return {.items = std::move(list.rows), .sealedValueUnreadable = list.unreadable, .skippedItems = list.skipped};
}

StoredTodoTemplate detail::todoTemplate(const TodoTemplate& todoTemplate, RecordSealer& sealer) {
    CipherEnvelope name = sealer.seal(todoTemplate.name);
    CipherEnvelope title = sealer.seal(todoTemplate.title);
    CipherEnvelope items = sealer.seal(listText(todoTemplate.items));
    return StoredTodoTemplate{
        .id = todoTemplate.id,
        .name = std::move(name),
        .title = std::move(title),
        .items = std::move(items),
        .createdAt = todoTemplate.createdAt,
        .updatedAt = todoTemplate.updatedAt,
    };
}

StoredTodoTemplate todoTemplate(const TodoTemplate& todoTemplate, const SymmetricKey& key) {
    RecordSealer sealer(key);
    return detail::todoTemplate(todoTemplate, sealer);
}

OpenedTodoTemplate openTodoTemplate(const StoredTodoTemplate& stored, const SymmetricKey& key) {
    // The item list first, as other clients do; its failure is soft, while
    // name and title must open.
    SoftList<TodoTemplateItem> list = rowsOf<TodoTemplateItem>(Vault::tryDecryptString(stored.items, key));
    std::string name = Vault::decryptString(stored.name, key);
    std::string title = Vault::decryptString(stored.title, key);
    TodoTemplate opened{
        .id = stored.id,
        .name = std::move(name),
        .title = std::move(title),
        .items = std::move(list.rows),
        .createdAt = stored.createdAt,
        .updatedAt = stored.updatedAt,
    };
    return {.todoTemplate = std::move(opened), .sealedValueUnreadable = list.unreadable, .skippedItems = list.skipped};
}

}  // namespace vevu::Seal
