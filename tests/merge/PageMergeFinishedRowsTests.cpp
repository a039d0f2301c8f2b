// The rows a page merge hands on for settling must be exactly what writing
// the merged vault gives for them: settling takes them instead of indexing
// the vault's lists again, so a row that went stale, moved or was written
// under another spelling of its id would settle a wrong hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "merge/SnapshotLists.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/JSONWriter.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::recordsync;

// The rows as sorted JSON texts: the merge lists them in no given order.
std::vector<std::string> textsOf(const JSONArray& rows) {
    std::vector<std::string> texts;
    for (const JSONValue& row : rows) texts.push_back(toJSONText(row));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The ids the record keys name in the list.
StringSet idsIn(std::string_view list, const StringSet& recordKeys) {
    StringSet ids;
    const std::string prefix = std::string(list) + ':';
    for (const std::string& recordKey : recordKeys) {
        if (recordKey.starts_with(prefix)) ids.insert(recordKey.substr(prefix.size()));
    }
    return ids;
}

struct FinishedRowsCase {
    const char* name;
    std::string vault;
    std::vector<std::vector<VaultRecord>> pages;
    // The typed lists the merge must hand rows on for ("" for none).
    std::vector<VaultSnapshot::CodingKeys> held;
    std::function<void(VaultSnapshot&)> shape = nullptr;  // a change made in code, not read
};

// Merges the pages row by row; the rows handed on for every key the pages
// applied must be those the merged vault writes.
void expectFinishedRowsAsWritten(const FinishedRowsCase& c) {
    SCOPED_TRACE(c.name);
    VaultSnapshot local = vaultOf(c.vault);
    if (c.shape) c.shape(local);
    VaultRecordSync::PageMerge pages(local);
    StringSet applied;
    for (const std::vector<VaultRecord>& page : c.pages) applied.merge(pages.apply(page).applied);
    const VaultRecordSync::WrittenRows finished = pages.finishedRows(applied);
    const VaultSnapshot merged = std::move(pages).take();

    std::vector<VaultSnapshot::CodingKeys> held;
    for (const auto& [key, rows] : finished) held.push_back(key);
    EXPECT_EQ(held, c.held);
    for (const auto& [key, rows] : finished) {
        const std::string_view list = VaultSnapshot::keyName(key);
        SCOPED_TRACE(std::string(list));
        const std::optional<JSONArray> written =
            VaultRecordSync::detail::writtenTypedRows(merged, key, idsIn(list, applied));
        ASSERT_TRUE(written);
        EXPECT_EQ(textsOf(rows), textsOf(*written));
    }
}

using Key = VaultSnapshot::CodingKeys;

TEST(PageMergeFinishedRows, AreTheRowsTheMergedVaultWrites) {
    const std::string decomposed = "cafe\xCC\x81";  // "e" and a combining acute
    const std::string precomposed = "caf\xC3\xA9";
    const std::string attachment = attachmentRow("a1", "n1");
    const std::vector<FinishedRowsCase> cases = {
        {"rows replaced, appended and removed, in every typed list",
         R"({"brains":[{"id":"b1","name":"Inbox","updatedAt":1}],"notes":[)" + noteRow("n1", 5) + "," +
             noteRow("n2", 5) + R"(],"tags":[{"id":"t1","name":"x","updatedAt":1}],"todos":[)" + todoRow("d1", 1) +
             R"(],"attachments":[)" + attachment + "]}",
         {{upsert("notes", "n1", noteRow("n1", 6, R"("memberThisBuildDoesNotKnow":7)")),
           upsert("notes", "n3", noteRow("n3", 6)), removal("notes", "n2"),
           upsert("todos", "d1", todoRow("d1", 2, R"("status":"done")")), upsert("todos", "d2", todoRow("d2", 2)),
           upsert("tags", "t2", R"({"name":"y","updatedAt":2})"),
           upsert("brains", "b1", R"({"name":"Renamed","updatedAt":2})"),
           upsert("attachments", "a1", attachmentRow("a1", "n3", 2, std::nullopt))}},
         {Key::brains, Key::notes, Key::tags, Key::todos, Key::attachments}},
        {"a note deleted on one page and written again on the next",
         R"({"notes":[)" + noteRow("n1", 5) + "," + noteRow("n2", 5) + "]}",
         {{upsert("deletedNotes", "n1", R"({"deletedAt":6})")},
          {upsert("notes", "n1", noteRow("n1", 7, R"("pinned":true)"))},
          {upsert("notes", "n4", noteRow("n4", 7)), upsert("deletedNotes", "n4", R"({"deletedAt":8})")}},
         {Key::notes}},
        {"a pulled row that does not read as a note stands as it came",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         {{upsert("notes", "n1", R"({"updatedAt":6,"title":"not sealed"})"),
           upsert("notes", "n2", R"({"updatedAt":6})")}},
         {Key::notes}},
        {"an id written under two spellings: only the spelling the row keeps",
         R"({"notes":[)" + noteRow(precomposed, 5) + "]}",
         {{upsert("notes", precomposed, noteRow(precomposed, 6))},
          {upsert("notes", decomposed, noteRow(decomposed, 7))}},
         {Key::notes}},
        {"an absent attachment list that a row makes present",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         {{upsert("attachments", "a1", attachment)}},
         {Key::attachments}},
        {"the last attachment removed",
         R"({"attachments":[)" + attachment + "]}",
         {{removal("attachments", "a1")}},
         {Key::attachments}},
        {"a typed note without a row as received: the list is written whole",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         {{upsert("notes", "n1", noteRow("n1", 7)), upsert("notes", "n2", noteRow("n2", 7))}},
         {},
         [](VaultSnapshot& vault) {
             StoredNote typedOnly = vault.notes.front();
             typedOnly.id = "n9";
             vault.notes.push_back(typedOnly);
         }},
        {"a note list repeating an id is written whole",
         R"({"notes":[)" + noteRow("n1", 5) + "," + noteRow("n1", 6, R"("title":"second")") + "]}",
         {{upsert("notes", "n1", noteRow("n1", 7))}},
         {}},
        {"a record of the document's head turns the pages to the whole document",
         R"({"notes":[)" + noteRow("n1", 5) + "]}",
         {{upsert("notes", "n2", noteRow("n2", 1))}, {upsert("revision", "r", R"({"id":"r"})")}},
         {}},
    };
    for (const FinishedRowsCase& c : cases) expectFinishedRowsAsWritten(c);
}

// Typed rows that stand on their rows as received in another order or
// under another spelling of their ids: each must still be laid over its own
// row, as the whole document lays it.
TEST(PageMergeFinishedRows, TypedRowsOutOfPlaceAreFoundByTheirIds) {
    const std::string decomposed = "cafe\xCC\x81";
    const std::string precomposed = "caf\xC3\xA9";
    struct ShapeCase {
        const char* name;
        std::string vault;
        std::function<void(VaultSnapshot&)> shape;
    };
    const std::vector<ShapeCase> cases = {
        {"typed rows in the reverse order",
         R"({"notes":[)" + noteRow("n1", 5) + "," + noteRow("n2", 5, R"("pinned":true)") + "]}",
         [](VaultSnapshot& vault) { std::swap(vault.notes[0], vault.notes[1]); }},
        {"a typed id spelled otherwise than its row",
         R"({"notes":[)" + noteRow(precomposed, 5) + "," + noteRow("n2", 5) + "]}",
         [&](VaultSnapshot& vault) { vault.notes[0].id = decomposed; }},
        {"a row in the middle that does not read",
         R"({"notes":[)" + noteRow("n1", 5) + R"(,{"id":"odd","updatedAt":1},)" + noteRow("n2", 5) + "]}", nullptr},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot local = vaultOf(c.vault);
        if (c.shape) c.shape(local);
        const std::vector<VaultRecord> page = {upsert("notes", "n2", noteRow("n2", 7)),
                                               upsert("notes", "n3", noteRow("n3", 7))};
        VaultRecordSync::PageMerge rowByRow(local);
        VaultRecordSync::PageMerge wholeDocument(local, VaultRecordSync::PageMerge::Form::wholeDocument);
        (void)rowByRow.apply(page);
        (void)wholeDocument.apply(page);
        const VaultSnapshot rows = std::move(rowByRow).take();
        const VaultSnapshot whole = std::move(wholeDocument).take();
        EXPECT_EQ(rows.toJSONText(), whole.toJSONText());
        EXPECT_TRUE(rows.notes == whole.notes);
    }
}

}  // namespace
}  // namespace vevu
