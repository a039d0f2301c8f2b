#include "sync/detail/RecordRows.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "model/JSONWriter.hpp"
#include "people/PersonBlobs.hpp"
#include "platform/crypto/Sha256.hpp"
#include "sync/RecordChanges.hpp"

namespace vevu::RecordChanges {

namespace {

// Sorted, for a binary search.
constexpr std::array<std::string_view, 30> recordLists = {"attachments",
                                                          "brains",
                                                          "calendarAccounts",
                                                          "calendarEvents",
                                                          "carddavAccounts",
                                                          "deletedAttachments",
                                                          "deletedCalendarAccounts",
                                                          "deletedCalendarEvents",
                                                          "deletedCarddavAccounts",
                                                          "deletedHabits",
                                                          "deletedMailAccounts",
                                                          "deletedMailMessages",
                                                          "deletedNotes",
                                                          "deletedPeople",
                                                          "deletedPocketConnections",
                                                          "deletedTags",
                                                          "deletedTodoTemplates",
                                                          "deletedTodoistConnections",
                                                          "deletedTodos",
                                                          "emails",
                                                          "habits",
                                                          "mailAccounts",
                                                          "notes",
                                                          "people",
                                                          "pocketConnections",
                                                          "tags",
                                                          "themes",
                                                          "todoTemplates",
                                                          "todoistConnections",
                                                          "todos"};
static_assert(std::is_sorted(recordLists.begin(), recordLists.end()));

void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    for (const std::uint8_t byte : bytes) {
        out.push_back(digits[byte >> 4U]);
        out.push_back(digits[byte & 0x0FU]);
    }
}

// The hash of the payload, written into `text`, which the caller reuses
// from row to row.
std::string hashOf(const JSONValue& payload, std::string& text) {
    text.clear();
    appendJSONText(text, payload, JSONWriteOptions{.sortedKeys = true});
    const auto digest = crypto::sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::string hex;
    hex.reserve(digest.size() * 2);
    appendHex(hex, digest);
    return hex;
}

double stampOf(const JSONValue& payload) {
    if (const auto updated = doubleValue(payload.find("updatedAt"))) return *updated;
    if (const auto deleted = doubleValue(payload.find("deletedAt"))) return *deleted;
    return 0;
}

class TableBuilder {
public:
    // Steps shared by every row: the sealed "data" goes, then the stamp and
    // the hash are taken.
    void add(std::string_view collection, std::string id, JSONValue payload) {
        payload.objectValue()->erase("data");
        const double stamp = stampOf(payload);
        std::string hash = hashOf(payload, text_);
        std::string recordKey = key(collection, id);
        table_.rows.insert_or_assign(std::move(recordKey), detail::Row{std::string(collection), std::move(id),
                                                                       std::move(payload), std::move(hash), stamp});
    }

    // A list's elements; an element that is not an object, or has no
    // non-empty text "id", is passed over, and so is a value that is not a
    // list at all (its collection is then marked unreadable).
    void addList(std::string_view list, JSONValue& value) {
        JSONArray* elements = value.arrayValue();
        if (elements == nullptr) {
            table_.unreadableLists.emplace(list);
            return;
        }
        const bool people = list == "people";
        for (JSONValue& element : *elements) {
            JSONObject* object = element.objectValue();
            if (object == nullptr) continue;
            const JSONValue* id = object->find("id");
            if (id == nullptr || !id->isString() || id->stringValue()->empty()) continue;
            std::string rowId = *id->stringValue();
            if (people) {
                add(list, std::move(rowId), JSONValue(PersonBlobs::strippingBlobData(*object)));
            } else {
                add(list, std::move(rowId), std::move(element));
            }
        }
    }

    void addSingle(std::string_view name, JSONValue* value) {
        if (value == nullptr || !value->isObject()) return;
        add(name, std::string(name), std::move(*value));
    }

    detail::RowTable take() { return std::move(table_); }

private:
    detail::RowTable table_;
    std::string text_;
};

}  // namespace

namespace detail {

bool isRecordList(std::string_view key) { return std::binary_search(recordLists.begin(), recordLists.end(), key); }

RowTable rows(const VaultSnapshot& snapshot) {
    JSONValue document = JSONValue::parse(snapshot.toJSONText());
    JSONObject* top = document.objectValue();
    if (top == nullptr) return {};
    TableBuilder builder;
    for (std::size_t i = 0; i < top->size(); ++i) {
        if (isRecordList(top->keyAt(i))) builder.addList(top->keyAt(i), top->valueAt(i));
    }
    builder.addSingle("settings", top->find("settings"));
    builder.addSingle("vault", top->find("vault"));
    return builder.take();
}

}  // namespace detail

std::string rowHash(const JSONValue& payload) {
    std::string text;
    return hashOf(payload, text);
}

}  // namespace vevu::RecordChanges
