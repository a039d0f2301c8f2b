// The lists of a vault while pages of pulled records change them, kept in
// the vault's own form rather than as one JSON document, so that a page
// costs what its records touch and not the whole vault.
//
// Each list is seen as the document writes it: its rows found by id, as
// DocumentLists finds them in the document. A typed list (brains, notes,
// tags, todos, attachments) whose ids are unique and whose typed rows all
// have a row as received is changed row by row: a row is written (its
// typed row laid over its received row) only when a record looks at it, and
// a row a record brings is read into a typed row on its own. Every other
// list a record touches (deletion lists, rows held as JSON, a typed list in
// another shape) is written whole when first touched and read back when
// the pages are over. Lists of collections this build does not know are
// changed where they stand, in `extras`.
//
// The document's head ("revision", "updatedAt") is no list here: records of
// those collections need the whole document (PageMerge sees to that).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "merge/DocumentLists.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultRecordSync::detail {

// The rows the document writes for these ids of a typed list (brains,
// notes, tags, todos, attachments), each written on its own, when the list
// is in the shape changed row by row; a row whose written id is not exactly
// one asked for is left out. None for a list in another shape (its rows
// can only be written together) or a key that is no typed list.
[[nodiscard]] std::optional<JSONArray> writtenTypedRows(const VaultSnapshot& snapshot, VaultSnapshot::CodingKeys key,
                                                        const StringSet& ids);

// Hands `take` every row the document writes for a typed list, in order,
// each written on its own, when the list is in the shape changed row by
// row, so that a caller going over all of them never holds the written list
// whole. False, handing none, for a list in another shape or a key that is
// no typed list.
[[nodiscard]] bool forEachWrittenTypedRow(const VaultSnapshot& snapshot, VaultSnapshot::CodingKeys key,
                                          const std::function<void(JSONValue row)>& take);

// One typed list changed row by row.
class TypedRowList {
public:
    virtual ~TypedRowList() = default;
    // Whether the document holds the list (an absent attachment list is
    // left out until a row or a store() makes it one).
    [[nodiscard]] virtual bool present() const = 0;
    virtual void store() = 0;
    [[nodiscard]] virtual std::optional<DocumentLists::Found> firstRow(const std::string& id) = 0;
    virtual std::size_t append(JSONValue row) = 0;
    virtual void replace(std::size_t position, JSONValue row) = 0;
    virtual void remove(const std::string& id) = 0;
    virtual void removeAt(std::size_t position) = 0;
    // Writes the rows back into the vault's lists.
    virtual void finish() = 0;
    // The row of the id as the document will write it once finish() has
    // run; none when the list holds no row of the id.
    [[nodiscard]] virtual std::optional<JSONValue> finishedRow(const std::string& id) const = 0;
};

class SnapshotLists {
public:
    using Found = DocumentLists::Found;

    // Keeps a reference to the vault, which must outlive this and which
    // nobody else changes until finish().
    explicit SnapshotLists(VaultSnapshot& snapshot);
    SnapshotLists(const SnapshotLists&) = delete;
    SnapshotLists& operator=(const SnapshotLists&) = delete;
    ~SnapshotLists();

    // The operations of DocumentLists, with the same meaning.
    [[nodiscard]] bool isList(std::string_view key);
    [[nodiscard]] std::optional<Found> firstRow(std::string_view key, const std::string& id);
    void store(std::string_view key);
    std::size_t append(std::string_view key, JSONValue row);
    void replace(std::string_view key, std::size_t position, JSONValue row);
    void removeFirst(std::string_view key, const std::string& id);
    void removeAll(std::string_view key, const std::string& id);
    void removeAt(std::string_view key, std::size_t position);

    // Drops the removed rows and puts every list back into the vault, read
    // as the vault reads its document. Throws JSONParseError or
    // JSONEncodeError only as the lists written whole may.
    void finish();

    // What writtenTypedRows() will give for the ids these record keys
    // ("notes:" and an id) name, once finish() has run, for each typed list
    // held row by row: read from the rows held, without indexing the list
    // again. Lists held otherwise are left out. Asked before finish().
    [[nodiscard]] WrittenRows finishedRows(const StringSet& recordKeys) const;

private:
    // Where a list is held: row by row, written whole, or in `extras`.
    enum class Holding { rows, written, extra };
    struct Held {
        Holding holding;
        std::unique_ptr<TypedRowList> rows;  // when held row by row
    };

    // The list under the key, held as its first use decides.
    [[nodiscard]] Held& held(std::string_view key);
    void writeWhole(VaultSnapshot::CodingKeys key);

    VaultSnapshot& snapshot_;
    std::map<std::string, Held, std::less<>> lists_;
    // The list last asked for: a record asks for its list several times.
    std::map<std::string, Held, std::less<>>::iterator last_ = lists_.end();
    // The lists written whole, as document members, and their rows.
    JSONObject written_;
    DocumentLists writtenLists_;
    DocumentLists extraLists_;
};

}  // namespace vevu::VaultRecordSync::detail
