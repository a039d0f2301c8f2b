// The synced table of a vault is taken row by row, straight from the typed
// fields wherever a list allows; its hashes must be those of the rows as the
// vault's document writes them, for lists of every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "merge/RecordChanges.hpp"
#include "model/Brain.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/Note.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/PersonBlobs.hpp"
#include "support/RowCorpus.hpp"
#include "sync/RecordChanges.hpp"

namespace vevu {
namespace {

using namespace fixtures::rowcorpus;
using Synced = RecordChanges::Synced;

const std::vector<std::string> kTypedLists = {"brains", "notes", "tags", "todos", "attachments"};
// Lists the vault holds as JSON, read where they are held.
const std::vector<std::string> kHeldLists = {"themes", "calendarEvents", "people", "todoTemplates"};

// Rows of a held list: sealed bytes and anything else; blob entries (whose
// bytes a person's row never carries) come in heldList.
const std::vector<Member> kHeldMembers = {
    {"id", Shape::id, true},           {"name", Shape::text, false},        {"data", Shape::envelope, false},
    {"extra", Shape::anything, false}, {"updatedAt", Shape::number, false}, {"deletedAt", Shape::number, false},
};

const std::vector<std::string> kKeysToSort = {
    "z", "Z", "\u00e9t\u00e9", "ete\u0301", "\u212A", "Ka", "_", "\U0001F600", "a/b", "", "x\"y", "data", "idz"};

// Every row of the typed and held lists as the document writes it, without
// "data" (a person without its blob entries' bytes), by record key; a later
// row with the same key replaces an earlier one.
std::map<std::string, JSONValue> documentRows(const VaultSnapshot& vault) {
    const JSONValue document = vault.toJSON();
    std::map<std::string, JSONValue> rows;
    std::vector<std::string> lists = kTypedLists;
    lists.insert(lists.end(), kHeldLists.begin(), kHeldLists.end());
    for (const std::string& list : lists) {
        const JSONValue* listed = document.find(list);
        if (!listed || !listed->isArray()) continue;
        for (const JSONValue& row : *listed->arrayValue()) {
            const JSONValue* id = row.find("id");
            if (!row.isObject() || !id || !id->isString() || id->stringValue()->empty()) continue;
            JSONValue payload = list == "people" ? JSONValue(PersonBlobs::strippingBlobData(*row.objectValue())) : row;
            payload.objectValue()->erase("data");
            rows.insert_or_assign(list + ":" + *id->stringValue(), std::move(payload));
        }
    }
    return rows;
}

// Their hashes; with `stampedBy`, only of the rows stamped at most then
// ("updatedAt", else "deletedAt", else 0).
Synced documentHashes(const VaultSnapshot& vault, std::optional<double> stampedBy = std::nullopt) {
    Synced hashes;
    for (const auto& [key, payload] : documentRows(vault)) {
        double stamp = 0;
        if (const auto updated = RecordChanges::doubleValue(payload.find("updatedAt"))) {
            stamp = *updated;
        } else if (const auto deleted = RecordChanges::doubleValue(payload.find("deletedAt"))) {
            stamp = *deleted;
        }
        if (!stampedBy || stamp <= *stampedBy) hashes.emplace(key, RecordChanges::rowHash(payload));
    }
    return hashes;
}

// The records pending gives for a table out of step for the typed rows, and
// that holds a note no longer there: the rows to send as the document
// writes them, then the removal; compared as text. A table that holds most
// rows (a third of the typed ones with other hashes) and one that lacks
// most typed rows (it holds that third alone) go different ways.
void expectPendingRowsAsTheDocumentWritesThem(const VaultSnapshot& vault, const Synced& table, bool holdsMostRows,
                                              std::uint64_t seed) {
    const std::map<std::string, JSONValue> rows = documentRows(vault);
    Synced outOfStep = table;
    std::vector<std::string> expected;
    RecordChanges::Sent sent;
    std::size_t index = 0;
    for (const auto& [key, payload] : rows) {
        if (index++ % 3 == 0) {
            outOfStep[key] = "stale";
        } else if (!holdsMostRows) {
            outOfStep.erase(key);
        } else {
            continue;
        }
        const std::size_t colon = key.find(':');
        expected.push_back(
            toJSONText(JSONValue(JSONObject{
                           {"collection", key.substr(0, colon)}, {"id", key.substr(colon + 1)}, {"payload", payload}}),
                       {.sortedKeys = true}));
        sent.emplace(key, table.at(key));
    }
    outOfStep.emplace("notes:gone", "old");
    expected.emplace_back(R"({"collection":"notes","id":"gone","remove":true})");
    sent.emplace("notes:gone", std::nullopt);
    const RecordChanges::Pending pending = RecordChanges::pending(vault, outOfStep, 5);
    std::vector<std::string> got;
    for (const JSONObject& record : pending.records) got.push_back(toJSONText(JSONValue(record), {.sortedKeys = true}));
    ASSERT_EQ(got, expected) << "seed " << seed << (holdsMostRows ? ", most rows held" : ", few rows held");
    ASSERT_EQ(pending.sent, sent) << "seed " << seed << (holdsMostRows ? ", most rows held" : ", few rows held");
}

// The rows of the typed and held lists (documentRows' lists).
Synced listedRowsOf(const Synced& table) {
    Synced rows;
    for (const auto& [key, hash] : table) {
        const std::string list = key.substr(0, key.find(':'));
        if (std::ranges::find(kTypedLists, list) != kTypedLists.end() ||
            std::ranges::find(kHeldLists, list) != kHeldLists.end()) {
            rows.emplace(key, hash);
        }
    }
    return rows;
}

// A held list: rows of unique ids and now and then a repeated one, or a
// value that is no row.
JSONArray heldList(Corpus& corpus, const std::string& prefix) {
    JSONArray rows;
    for (std::size_t n = corpus.below(6); n > 0; --n) {
        if (corpus.oneIn(8)) {
            rows.push_back(corpus.junk());
            continue;
        }
        const std::size_t number = corpus.oneIn(6) ? corpus.below(rows.size() + 1) : rows.size();
        JSONValue row = corpus.rawRow(kHeldMembers, prefix + std::to_string(number));
        // A blob entry, or now and then an entry that is none.
        const auto entry = [&corpus](const char* id) {
            return JSONValue(
                JSONObject{{"id", JSONValue(id)}, {"blob", JSONValue(!corpus.oneIn(4))}, {"data", "ZA=="}});
        };
        if (corpus.oneIn(2)) row.objectValue()->set("avatar", entry("avatar"));
        if (corpus.oneIn(2)) row.objectValue()->set("files", JSONArray{entry("f1"), entry("f2")});
        rows.push_back(std::move(row));
    }
    return rows;
}

// A list in the shape written row by row: unique ids (some non-ASCII),
// typed rows read from their raw rows (edited, or left out) in the raw
// rows' order, or now and then in another.
template <class Row>
std::pair<std::vector<Row>, JSONArray> listInShape(Corpus& corpus, const std::vector<Member>& members,
                                                   const std::string& prefix) {
    JSONArray raw;
    std::vector<Row> typed;
    for (std::size_t n = corpus.below(12); n > 0; --n) {
        if (corpus.oneIn(10)) {
            raw.push_back(corpus.junk());
            continue;
        }
        const std::string id = prefix + (corpus.oneIn(4) ? "\u00e9" : "") + std::to_string(raw.size());
        raw.push_back(corpus.rawRow(members, id));
        if (corpus.oneIn(5)) continue;  // a raw row without a typed row
        const JSONValue read = corpus.oneIn(2) ? raw.back() : corpus.edited(raw.back(), members);
        std::optional<Row> row = decodedRow<Row>(read);
        // An edit of the id itself would take the row off its raw row.
        if (row && row->id == id) typed.push_back(std::move(*row));
    }
    if (corpus.oneIn(6)) std::reverse(typed.begin(), typed.end());
    return {std::move(typed), std::move(raw)};
}

template <class Row>
std::pair<std::vector<Row>, JSONArray> anyList(Corpus& corpus, const std::vector<Member>& members,
                                               const std::string& prefix) {
    if (corpus.oneIn(3)) return randomList<Row>(corpus, members);
    return listInShape<Row>(corpus, members, prefix);
}

VaultSnapshot randomVault(Corpus& corpus) {
    VaultSnapshot vault = VaultSnapshot::empty();
    std::tie(vault.brains, vault.rawBrains) = anyList<Brain>(corpus, kBrainMembers, "brain-");
    std::tie(vault.notes, vault.rawNotes) = anyList<StoredNote>(corpus, kNoteMembers, "note-");
    std::tie(vault.tags, vault.rawTags) = anyList<StoredTag>(corpus, kTagMembers, "tag-");
    std::tie(vault.todos, vault.rawTodos) = anyList<StoredTodo>(corpus, kTodoMembers, "todo-");
    auto [attachments, rawAttachments] = anyList<StoredAttachment>(corpus, kAttachmentMembers, "att-");
    if (!attachments.empty() || !rawAttachments.empty() || corpus.oneIn(2)) vault.attachments = attachments;
    vault.rawAttachments = std::move(rawAttachments);
    vault.themes = heldList(corpus, "theme-");
    vault.calendarEvents = heldList(corpus, "event-");
    vault.people = heldList(corpus, "person-");
    vault.todoTemplates = heldList(corpus, "template-");
    return vault;
}

TEST(RecordHashCorpus, EveryRowHashesAndIsSentAsTheDocumentWritesIt) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        Corpus corpus(seed, kKeysToSort);
        const VaultSnapshot vault = randomVault(corpus);
        const Synced expected = documentHashes(vault);
        const Synced table = RecordChanges::hashes(vault);
        ASSERT_EQ(listedRowsOf(table), expected) << "seed " << seed;
        // Settling every key writes the rows through the overlay, one by one.
        StringSet keys;
        for (const auto& [key, hash] : table) keys.insert(key);
        Synced settled;
        RecordChanges::settle(keys, vault, settled);
        ASSERT_EQ(settled, table) << "seed " << seed;
        const double pendingAfter = 1e6;
        ASSERT_EQ(listedRowsOf(RecordChanges::seed(vault, pendingAfter)), documentHashes(vault, pendingAfter))
            << "seed " << seed;
        expectPendingRowsAsTheDocumentWritesThem(vault, table, true, seed);
        expectPendingRowsAsTheDocumentWritesThem(vault, table, false, seed);
    }
}

// The JSON error a call throws, by type and case; empty for none.
std::string jsonErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const JSONEncodeError& error) {
        return "JSONEncodeError " + std::to_string(static_cast<int>(error.kind()));
    } catch (const JSONParseError& error) {
        return "JSONParseError " + std::to_string(static_cast<int>(error.kind()));
    }
    return "";
}

// A row JSON text cannot carry fails the table with the error writing the
// document gives, whether its list is taken row by row or whole.
TEST(RecordHashCorpus, ARowTheDocumentCannotCarryFailsWithTheDocumentsError) {
    const auto nested = [](std::size_t levels) {
        JSONValue value = JSONValue(1);
        for (std::size_t level = 0; level < levels; ++level) value = JSONValue(JSONArray{std::move(value)});
        return value;
    };
    const auto tagRow = [](std::string id, JSONValue extra) {
        return JSONValue(JSONObject{{"id", JSONValue(std::move(id))},
                                    {"name", JSONValue::parse(R"({"v":1,"iv":"aXY=","data":"ZA=="})")},
                                    {"extra", std::move(extra)}});
    };
    struct Case {
        const char* name;
        JSONValue extra;
        bool typed;     // the raw row has its typed row
        bool repeated;  // the list repeats an id, so it is written whole
    };
    const std::vector<Case> cases = {
        {"nothing wrong", JSONValue(3), true, false},
        {"not finite, under a typed row", JSONValue(std::numeric_limits<double>::quiet_NaN()), true, false},
        {"not finite, a raw row alone", JSONValue(std::numeric_limits<double>::infinity()), false, false},
        {"not finite, a list written whole", JSONValue(std::numeric_limits<double>::infinity()), true, true},
        {"too deep, under a typed row", nested(510), true, false},
        {"too deep, a raw row alone", nested(510), false, false},
        {"too deep, a list written whole", nested(510), true, true},
        {"as deep as a row may hold", nested(509), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot vault = VaultSnapshot::empty();
        vault.rawTags = {tagRow("t1", JSONValue(1)), tagRow("t2", c.extra)};
        if (c.repeated) vault.rawTags.push_back(tagRow("t1", JSONValue(2)));
        vault.tags = {StoredTag::fromJSON(vault.rawTags[0])};
        if (c.typed) vault.tags.push_back(StoredTag::fromJSON(vault.rawTags[1]));
        // The document written as text and read back.
        const std::string expected = jsonErrorOf([&] { (void)JSONValue::parse(vault.toJSONText()); });
        EXPECT_EQ(jsonErrorOf([&] { (void)RecordChanges::hashes(vault); }), expected);
        EXPECT_EQ(jsonErrorOf([&] { (void)RecordChanges::seed(vault, 0); }), expected);
        if (expected.empty()) {
            EXPECT_EQ(listedRowsOf(RecordChanges::hashes(vault)), documentHashes(vault));
        }
    }
}

// Lists held as JSON are read where they are held. They fail where the
// document fails, with the error the check of the list as one part of the
// document meets first (the writer meets the rows in another order).
TEST(RecordHashCorpus, AListHeldAsJSONFailsWithTheDocumentsErrorToo) {
    const auto nested = [](std::size_t levels) {
        JSONValue value = JSONValue(1);
        for (std::size_t level = 0; level < levels; ++level) value = JSONValue(JSONArray{std::move(value)});
        return value;
    };
    const auto row = [](const char* id, JSONValue extra) {
        return JSONValue(JSONObject{{"id", JSONValue(id)}, {"extra", std::move(extra)}});
    };
    const JSONValue notFinite(std::numeric_limits<double>::infinity());
    const std::vector<std::pair<const char*, JSONArray>> cases = {
        {"not finite, then too deep", {row("a", notFinite), row("b", nested(510))}},
        {"too deep, then not finite", {row("a", nested(510)), row("b", notFinite)}},
        {"a value that is no row", {row("a", JSONValue(1)), notFinite}},
        {"as deep as a row may hold", {row("a", nested(509)), JSONValue("no row")}},
    };
    for (const auto& [name, rows] : cases) {
        SCOPED_TRACE(name);
        for (const bool people : {false, true}) {
            VaultSnapshot vault = VaultSnapshot::empty();
            if (people) {
                vault.people = rows;
            } else {
                vault.themes = rows;
            }
            const JSONArray& list = people ? vault.people.rows() : vault.themes;
            const std::string expected = jsonErrorOf([&] { JSONValue(list).requireJSONText(1); });
            EXPECT_EQ(expected.empty(), jsonErrorOf([&] { (void)JSONValue::parse(vault.toJSONText()); }).empty());
            EXPECT_EQ(jsonErrorOf([&] { (void)RecordChanges::hashes(vault); }), expected);
            // A first push writes the rows with their payloads.
            EXPECT_EQ(jsonErrorOf([&] { (void)RecordChanges::pending(vault, {}, 5); }), expected);
            Synced table;
            if (expected.empty()) table = RecordChanges::hashes(vault);
            StringSet keys;
            for (const auto& [key, hash] : table) keys.insert(key);
            Synced settled;
            if (expected.empty()) RecordChanges::settle(keys, vault, settled);
            EXPECT_EQ(settled, table);
        }
    }
}

}  // namespace
}  // namespace vevu
