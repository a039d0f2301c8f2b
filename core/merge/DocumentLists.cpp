/*
 * Edits the array members of a JSON document by row id, through an index per list that is built on
 * first use. Removals only set a flag and take the position out of the id's live positions, while
 * append and replace write to the array at once. Positions handed out therefore hold until
 * finish() compacts the arrays and drops the indexes. While an index exists, its list must change
 * only through these methods, or the two fall out of step.
 */
#include "merge/DocumentLists.hpp"

#include <algorithm>
#include <utility>

#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"

namespace vevu::VaultRecordSync::detail {

bool DocumentLists::isList(std::string_view key) const {
    const JSONValue* member = document_.find(key);
    return member != nullptr && member->isArray();
}

JSONArray* DocumentLists::list(std::string_view key) {
    JSONValue* member = document_.find(key);
    return member != nullptr ? member->arrayValue() : nullptr;
}

DocumentLists::ListIndex& DocumentLists::indexOf(std::string_view key, const JSONArray& rows) {
    const std::string canonicalKey = canonicalText(key);
    const auto known = indexes_.find(canonicalKey);
    if (known != indexes_.end()) return known->second;
    ListIndex& index = indexes_[canonicalKey];
    // One flag per element, rows without an id included; append adds a flag with each new row to
    // keep the lengths equal.
    index.removed.assign(rows.size(), false);
    for (std::size_t position = 0; position < rows.size(); ++position) {
        if (const std::string* id = rowStringId(rows[position])) {
            index.rowsById[canonicalText(*id)].positions.push_back(position);
        }
    }
    return index;
}

std::optional<DocumentLists::Found> DocumentLists::firstRow(std::string_view key, const std::string& id) {
    JSONArray* rows = list(key);
    if (rows == nullptr) return std::nullopt;
    const ListIndex& index = indexOf(key, *rows);
    const auto rowsOfId = index.rowsById.find(canonicalText(id));
    if (rowsOfId == index.rowsById.end() || rowsOfId->second.empty()) return std::nullopt;
    const std::size_t position = rowsOfId->second.positions[rowsOfId->second.head];
    return Found{position, (*rows)[position].objectValue()};
}

void DocumentLists::store(std::string_view key) {
    if (isList(key)) return;
    // Whatever stood there counted as an empty list and is replaced by one.
    indexes_.erase(canonicalText(key));
    document_.set(std::string(key), JSONValue(JSONArray{}));
}

std::size_t DocumentLists::append(std::string_view key, JSONValue row) {
    store(key);
    JSONArray& rows = *list(key);
    // The index must be fetched before the row is pushed: built afterwards, it would already hold
    // the new row, and the next lines would enter it twice.
    ListIndex& index = indexOf(key, rows);
    const std::size_t position = rows.size();
    if (const std::string* id = rowStringId(row)) index.rowsById[canonicalText(*id)].positions.push_back(position);
    index.removed.push_back(false);
    rows.push_back(std::move(row));
    return position;
}

// The index is not touched, which is why the id must stay the same. The member must already be an
// array, since the pointer is used unchecked.
void DocumentLists::replace(std::string_view key, std::size_t position, JSONValue row) {
    JSONArray& rows = *list(key);
    rows[position] = std::move(row);
}

void DocumentLists::removeFirst(std::string_view key, const std::string& id) {
    JSONArray* rows = list(key);
    if (rows == nullptr) return;
    ListIndex& index = indexOf(key, *rows);
    const auto rowsOfId = index.rowsById.find(canonicalText(id));
    if (rowsOfId == index.rowsById.end() || rowsOfId->second.empty()) return;
    RowsOfId& found = rowsOfId->second;
    // With positions 2 and 5 and head 0, this marks row 2 and moves head to 1, so firstRow then
    // gives row 5.
    index.removed[found.positions[found.head++]] = true;
}

void DocumentLists::removeAll(std::string_view key, const std::string& id) {
    JSONArray* rows = list(key);
    if (rows == nullptr) return;
    ListIndex& index = indexOf(key, *rows);
    const auto rowsOfId = index.rowsById.find(canonicalText(id));
    if (rowsOfId == index.rowsById.end()) return;
    const RowsOfId& found = rowsOfId->second;
    for (std::size_t i = found.head; i < found.positions.size(); ++i) index.removed[found.positions[i]] = true;
    // A later append with this id starts a fresh entry that holds only the new row.
    index.rowsById.erase(rowsOfId);
}

void DocumentLists::removeAt(std::string_view key, std::size_t position) {
    JSONArray* rows = list(key);
    if (rows == nullptr || position >= rows->size()) return;
    ListIndex& index = indexOf(key, *rows);
    index.removed[position] = true;
    const std::string* id = rowStringId((*rows)[position]);
    if (id == nullptr) return;
    const auto rowsOfId = index.rowsById.find(canonicalText(*id));
    if (rowsOfId == index.rowsById.end()) return;
    std::vector<std::size_t>& positions = rowsOfId->second.positions;
    // Positions before head are already removed; erasing one of them would shift the rest and make
    // head skip a live row.
    const auto live = positions.begin() + static_cast<std::ptrdiff_t>(rowsOfId->second.head);
    if (const auto found = std::find(live, positions.end(), position); found != positions.end()) positions.erase(found);
}

void DocumentLists::finish() {
    for (auto& [key, index] : indexes_) {
        JSONArray* rows = list(key);
        if (rows == nullptr || std::find(index.removed.begin(), index.removed.end(), true) == index.removed.end()) {
            continue;
        }
        JSONArray kept;
        kept.reserve(rows->size());
        for (std::size_t position = 0; position < rows->size(); ++position) {
            if (!index.removed[position]) kept.push_back(std::move((*rows)[position]));
        }
        *rows = std::move(kept);
    }
    // Compacting moved the rows, so the old positions no longer fit; the next use of a list builds
    // its index again.
    indexes_.clear();
}

}  // namespace vevu::VaultRecordSync::detail
