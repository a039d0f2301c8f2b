// The top-level lists of a vault's JSON document while a page of pulled
// records changes them. Rows are found by id through an index built when a
// list is first used, so a page costs time in proportion to the rows it
// touches and the lists it reads, never pages times rows. Removed rows are
// only marked until finish(), so that positions stay valid meanwhile.
//
// A row is an object with a string "id"; ids compare by canonical
// equivalence. Every other element of a list (a number, an object without
// an id) is never found and stays where it is.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu::VaultRecordSync::detail {

class DocumentLists {
public:
    struct Found {
        std::size_t position;
        // Valid until the list next changes.
        const JSONObject* row;
    };

    // Keeps a reference to the document's members, which must outlive this.
    explicit DocumentLists(JSONObject& document) : document_(document) {}

    // Whether the member under `key` is an array.
    [[nodiscard]] bool isList(std::string_view key) const;
    // The first row with this id that is not removed; none when the member
    // is no array or holds no such row.
    [[nodiscard]] std::optional<Found> firstRow(std::string_view key, const std::string& id);

    // Makes the member a list: an absent member, or one that is no array,
    // becomes an empty array. Every change below starts with this.
    void store(std::string_view key);
    // Gives the row's position.
    std::size_t append(std::string_view key, JSONValue row);
    // The row at `position` becomes `row`, whose id must be the one it
    // replaces.
    void replace(std::string_view key, std::size_t position, JSONValue row);
    void removeFirst(std::string_view key, const std::string& id);
    void removeAll(std::string_view key, const std::string& id);
    // Removes the row at `position`, which must be a row of the list.
    void removeAt(std::string_view key, std::size_t position);

    // Drops the removed rows from every list, keeping the order of the rest.
    void finish();

private:
    // The rows of one id that are not removed: positions[head..], ascending.
    struct RowsOfId {
        std::vector<std::size_t> positions;
        std::size_t head = 0;

        [[nodiscard]] bool empty() const noexcept { return head == positions.size(); }
    };
    struct ListIndex {
        std::unordered_map<std::string, RowsOfId> rowsById;  // by canonical id
        std::vector<bool> removed;
    };

    [[nodiscard]] JSONArray* list(std::string_view key);
    [[nodiscard]] ListIndex& indexOf(std::string_view key, const JSONArray& rows);

    JSONObject& document_;
    std::map<std::string, ListIndex, std::less<>> indexes_;  // by canonical member key
};

}  // namespace vevu::VaultRecordSync::detail
