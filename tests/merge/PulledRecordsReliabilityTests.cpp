// Randomised pages of pulled records applied to randomised vaults. A page
// mixes deletions, removals and upserts of the same ids (in two
// normalisation forms), payloads that are missing or no object, and rows of
// every shape; the vault's lists hold repeated ids, elements that are no
// row and rows the typed model cannot read. Whatever the page, no local row
// that no record names is touched, no row that no record removes or deletes
// is lost, and the result reads back as itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "merge/RecordChanges.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::recordsync;

constexpr const char* kRecordIds[] = {"a", "b", "c", "caf\xc3\xa9", "cafe\xcc\x81"};
constexpr double kRecordTimes[] = {0, 1, 2, 3};
// The lists a page touches: typed rows, rows kept as JSON, rows of a
// collection this build does not know, and their deletion lists.
constexpr const char* kLists[] = {
    "notes", "brains", "emails", "people", "habits", "deletedNotes", "deletedMailMessages", "deletedHabits"};
constexpr const char* kRecordCollections[] = {
    "notes",         "brains",        "emails",  "people", "habits", "deletedNotes", "deletedMailMessages",
    "deletedHabits", "deletedBrains", "settings"};

class PullGenerator {
public:
    explicit PullGenerator(unsigned seed) : random_(seed) {}

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

    std::string time() { return toJSONText(JSONValue(pick(kRecordTimes))); }

    // One element of a list: mostly rows of the list's kind, now and then
    // something that is no row.
    std::string element(std::string_view list) {
        const std::string id = pick(kRecordIds);
        switch (below(8)) {
            case 0: return pick({"7", "\"x\"", "null", "[]"});
            case 1: return pick({R"({"n":1})", R"({"id":3})", R"({"id":null})"});
            default: break;
        }
        if (list.starts_with("deleted")) return R"({"id":")" + id + R"(","deletedAt":)" + time() + "}";
        if (list == "notes" && below(3) > 0) return noteRow(id, pick(kRecordTimes));
        if (list == "brains") return R"({"id":")" + id + R"(","name":"B","createdAt":1,"updatedAt":)" + time() + "}";
        return R"({"id":")" + id + R"(","updatedAt":)" + time() + R"(,"data":"local"})";
    }

    // With `uniqueIds`, no list repeats an id, canonically: the shape in
    // which a typed list is merged row by row.
    VaultSnapshot vault(bool uniqueIds = false) {
        std::string document = R"({"revision":5)";
        for (const char* list : kLists) {
            std::string elements;
            std::set<std::string> used;
            for (std::size_t i = below(7); i > 0; --i) {
                std::string row = element(list);
                if (uniqueIds) {
                    const std::optional<JSONValue> parsed = JSONValue::tryParse(row);
                    const std::string* id = parsed ? rowStringId(*parsed) : nullptr;
                    if (id != nullptr && !used.insert(canonicalText(*id)).second) continue;
                }
                elements += (elements.empty() ? "" : ",") + row;
            }
            document += ",\"" + std::string(list) + "\":[" + elements + "]";
        }
        return vaultOf(document + R"(,"settings":{"weekStart":"monday","prefsUpdatedAt":{"weekStart":2}}})");
    }

    std::optional<std::string> payload(std::string_view collection, const std::string& id) {
        switch (below(6)) {
            case 0: return std::nullopt;
            case 1: return pick({"[1]", "\"row\"", "null"});
            default: break;
        }
        if (collection == "settings")
            return pick({R"({"weekStart":"sunday","prefsUpdatedAt":{"weekStart":3}})", R"({"feedSort":5})", "{}"});
        if (collection == "notes" && below(2) == 0) return noteRow(id, pick(kRecordTimes));
        std::string row = R"({"id":")" + id + "\"";
        if (below(3) > 0) row += R"(,"updatedAt":)" + time();
        if (below(3) > 0) row += R"(,"deletedAt":)" + time();
        if (below(3) == 0) row += R"(,"data":"pulled")";
        return row + "}";
    }

    std::vector<VaultRecord> page() {
        std::vector<VaultRecord> records;
        for (std::size_t i = below(9); i > 0; --i) {
            const std::string collection = pick(kRecordCollections);
            const std::string id = pick(kRecordIds);
            const std::optional<std::string> payloadText = payload(collection, id);
            VaultRecord record =
                upsert(collection, id, payloadText ? std::optional<std::string_view>(*payloadText) : std::nullopt);
            if (below(4) == 0) record.remove = below(3) > 0;
            records.push_back(std::move(record));
        }
        return records;
    }

private:
    std::mt19937 random_;
};

// Which ids of one list a page names, and which of them it may take away.
struct NamedIds {
    std::set<std::string> named;  // canonical ids
    std::set<std::string> removable;
};

// A deletion list the vault reads as tombstones keeps only entries with a
// deletion time: a pulled entry without one replaces the local entries of
// its id and is then dropped on reading, as the service asked.
bool keepsEntry(std::string_view list, const VaultRecord& record) {
    if (list != "deletedNotes" && list != "deletedMailMessages") return true;
    return record.payload && RecordChanges::doubleValue(record.payload->find("deletedAt")) &&
           record.payload->find("deletedAt")->isNumber();
}

NamedIds namedIn(std::string_view list, const std::vector<VaultRecord>& page) {
    NamedIds ids;
    for (const VaultRecord& record : page) {
        const std::string id = canonicalText(record.id);
        const bool removes = record.remove.value_or(false);
        const auto deletes = RecordChanges::tombstones().find(record.collection);
        if (record.collection == list) {
            ids.named.insert(id);
            if (removes || !keepsEntry(list, record)) ids.removable.insert(id);
        } else if (deletes != RecordChanges::tombstones().end() && deletes->second == list && !removes) {
            ids.named.insert(id);
            ids.removable.insert(id);
        }
    }
    return ids;
}

JSONArray listIn(const JSONValue& document, std::string_view list) {
    const JSONValue* member = document.find(list);
    return member && member->isArray() ? *member->arrayValue() : JSONArray();
}

// The elements no record can have touched: everything that is no row, and
// the rows of ids the page does not name.
JSONArray untouched(const JSONArray& elements, const NamedIds& ids) {
    JSONArray kept;
    for (const JSONValue& element : elements) {
        const std::string* id = rowStringId(element);
        if (id == nullptr || !ids.named.contains(canonicalText(*id))) kept.push_back(element);
    }
    return kept;
}

std::set<std::string> rowIds(const JSONArray& elements) {
    std::set<std::string> ids;
    for (const JSONValue& element : elements) {
        if (const std::string* id = rowStringId(element)) ids.insert(canonicalText(*id));
    }
    return ids;
}

// The pages as record texts, for a failure's message.
std::string pagesText(const std::vector<std::vector<VaultRecord>>& pages) {
    std::string text;
    for (const auto& page : pages) {
        for (const VaultRecord& record : page) text += toJSONText(record.toJSON()) + " ";
        text += "| ";
    }
    return text;
}

constexpr int kPullTrials = 500;

TEST(PulledRecordsReliability, NoUnnamedRowIsTouchedNoRowIsLostUnremovedAndTheResultReadsBackAsItself) {
    PullGenerator generate(20240612);
    for (int trial = 0; trial < kPullTrials && !HasFailure(); ++trial) {
        const VaultSnapshot local = generate.vault();
        const std::vector<VaultRecord> page = generate.page();
        SCOPED_TRACE("trial " + std::to_string(trial));

        const VaultSnapshot merged = VaultRecordSync::merging(page, local);
        const JSONValue before = local.toJSON();
        const JSONValue after = merged.toJSON();
        for (const char* list : kLists) {
            SCOPED_TRACE(list);
            const NamedIds ids = namedIn(list, page);
            const JSONArray beforeList = listIn(before, list);
            const JSONArray afterList = listIn(after, list);
            EXPECT_EQ(untouched(afterList, ids), untouched(beforeList, ids));
            const std::set<std::string> stillThere = rowIds(afterList);
            for (const std::string& id : rowIds(beforeList)) {
                if (!ids.removable.contains(id)) {
                    EXPECT_TRUE(stillThere.contains(id)) << "lost " << id;
                }
            }
        }
        EXPECT_EQ(merged.revision, local.revision);

        // Read back, the vault writes the same document and holds the same
        // rows; only the rows as received now carry what writing added.
        const std::string written = merged.toJSONText();
        const VaultSnapshot reread = VaultSnapshot::fromJSONText(written);
        EXPECT_EQ(reread.toJSONText(), written);
        VaultSnapshot expected = merged;
        expected.rawNotes = reread.rawNotes;
        expected.rawTags = reread.rawTags;
        expected.rawTodos = reread.rawTodos;
        expected.rawAttachments = reread.rawAttachments;
        expected.rawBrains = reread.rawBrains;
        EXPECT_EQ(reread, expected);

        if (HasFailure()) {
            std::string pageText;
            for (const VaultRecord& record : page) pageText += toJSONText(record.toJSON()) + " ";
            ADD_FAILURE() << "vault: " << local.toJSONText() << "\npage: " << pageText;
        }
    }
}

TEST(PulledRecordsReliability, PagesMergedIntoOneDocumentWriteWhatMergingPageAfterPageWrites) {
    PullGenerator generate(20241216);
    for (int trial = 0; trial < kPullTrials && !HasFailure(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const VaultSnapshot local = generate.vault();
        std::vector<std::vector<VaultRecord>> pages(1 + generate.below(4));
        for (auto& page : pages) page = generate.page();

        VaultSnapshot pageAfterPage = local;
        VaultRecordSync::PageMerge oneDocument(local);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            VaultRecordSync::Merge merged = VaultRecordSync::merge(pages[i], pageAfterPage);
            pageAfterPage = std::move(merged.snapshot);
            const VaultRecordSync::PageKeys keys = oneDocument.apply(pages[i]);
            EXPECT_EQ(keysText(keys.applied), keysText(merged.applied));
            EXPECT_EQ(keysText(keys.keptLocal), keysText(merged.keptLocal));
        }
        EXPECT_EQ(std::move(oneDocument).take().toJSONText(), pageAfterPage.toJSONText());

        if (HasFailure()) ADD_FAILURE() << "vault: " << local.toJSONText() << "\npages: " << pagesText(pages);
    }
}

TEST(PulledRecordsReliability, PagesMergedRowByRowWriteWhatTheWholeDocumentWrites) {
    PullGenerator generate(20261216);
    for (int trial = 0; trial < kPullTrials && !HasFailure(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Half the vaults have lists in the shape merged row by row; the
        // others repeat ids, so their typed lists are written whole.
        const VaultSnapshot local = generate.vault(trial % 2 == 0);
        std::vector<std::vector<VaultRecord>> pages(1 + generate.below(4));
        for (auto& page : pages) page = generate.page();

        VaultRecordSync::PageMerge rowByRow(local);
        VaultRecordSync::PageMerge wholeDocument(local, VaultRecordSync::PageMerge::Form::wholeDocument);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            const VaultRecordSync::PageKeys rows = rowByRow.apply(pages[i]);
            const VaultRecordSync::PageKeys whole = wholeDocument.apply(pages[i]);
            EXPECT_EQ(keysText(rows.applied), keysText(whole.applied));
            EXPECT_EQ(keysText(rows.keptLocal), keysText(whole.keptLocal));
        }
        // Rows no record touched stay as the caller held them, where the
        // whole document reads them afresh: the two write the same.
        EXPECT_EQ(std::move(rowByRow).take().toJSONText(), std::move(wholeDocument).take().toJSONText());

        if (HasFailure()) ADD_FAILURE() << "vault: " << local.toJSONText() << "\npages: " << pagesText(pages);
    }
}

TEST(PulledRecordsReliability, PagesAppliedWithoutTheirKeysGiveTheSameVault) {
    PullGenerator generate(20261217);
    for (int trial = 0; trial < kPullTrials && !HasFailure(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const VaultSnapshot local = generate.vault(trial % 2 == 0);
        std::vector<std::vector<VaultRecord>> pages(1 + generate.below(4));
        for (auto& page : pages) page = generate.page();

        VaultRecordSync::PageMerge withKeys(local);
        VaultRecordSync::PageMerge withoutKeys(local);
        for (const std::vector<VaultRecord>& page : pages) {
            (void)withKeys.apply(page);
            std::vector<VaultRecord> taken = page;
            withoutKeys.applyWithoutKeys(std::move(taken));
        }
        EXPECT_EQ(std::move(withoutKeys).take().toJSONText(), std::move(withKeys).take().toJSONText());

        if (HasFailure()) ADD_FAILURE() << "vault: " << local.toJSONText() << "\npages: " << pagesText(pages);
    }
}

// Changes a vault between two reads as a writer might, in place: the notes
// turned around, a note given another id (one the list may hold already),
// or a row dropped from one list of the pair.
void changeInPlace(VaultSnapshot& vault, std::size_t how) {
    if (vault.notes.empty() || vault.rawNotes.empty()) return;
    switch (how) {
        case 0:
            std::reverse(vault.notes.begin(), vault.notes.end());
            std::reverse(vault.rawNotes.begin(), vault.rawNotes.end());
            return;
        case 1: {
            const std::string id = vault.notes.back().id == "a" ? "b" : "a";
            vault.notes.front().id = id;
            if (JSONObject* row = vault.rawNotes.front().objectValue()) row->set("id", JSONValue(id));
            return;
        }
        default: vault.rawNotes.pop_back(); return;
    }
}

// The vault with the same rows and nothing known about its lists.
VaultSnapshot forgetting(VaultSnapshot vault) {
    for (RowList<JSONValue>* list : {&vault.rawNotes, &vault.rawBrains, &vault.people}) *list = list->rows();
    vault.notes = vault.notes.rows();
    vault.brains = vault.brains.rows();
    return vault;
}

TEST(PulledRecordsReliability, ReadsThatKeepTheirIndexForTheNextGiveWhatReadsThatKnowNothingGive) {
    PullGenerator generate(20261219);
    int keptIndexes = 0;
    for (int trial = 0; trial < kPullTrials && !HasFailure(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const VaultSnapshot local = generate.vault(true);
        std::vector<std::vector<VaultRecord>> pages(2 + generate.below(3));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            pages[i] = generate.page();
            // A note the vault does not hold yet: the list is changed row by
            // row and keeps its index for the next read.
            const std::string id = "n" + std::to_string(i);
            pages[i].push_back(upsert("notes", id, noteRow(id, 1)));
        }

        // Each read takes the vault the one before left, with what its lists
        // know; now and then the vault is changed in place between two reads.
        // The same reads on a vault that knows nothing must give the same.
        VaultSnapshot kept = local;
        VaultSnapshot fresh = local;
        VaultSnapshot wholeDocument = local;
        bool changed = false;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("read " + std::to_string(i));
            if (i > 0 && generate.below(2) == 0) {
                const std::size_t how = generate.below(3);
                changeInPlace(kept, how);
                changeInPlace(fresh, how);
                changed = true;
            }
            keptIndexes += kept.notes.knowsSomething() ? 1 : 0;
            VaultRecordSync::PageMerge keeping(std::move(kept));
            VaultRecordSync::PageMerge knowingNothing(forgetting(std::move(fresh)));
            VaultRecordSync::PageMerge whole(wholeDocument, VaultRecordSync::PageMerge::Form::wholeDocument);
            const VaultRecordSync::PageKeys keptKeys = keeping.apply(pages[i]);
            const VaultRecordSync::PageKeys freshKeys = knowingNothing.apply(pages[i]);
            (void)whole.apply(pages[i]);
            EXPECT_EQ(keysText(keptKeys.applied), keysText(freshKeys.applied));
            EXPECT_EQ(keysText(keptKeys.keptLocal), keysText(freshKeys.keptLocal));
            kept = std::move(keeping).take();
            fresh = std::move(knowingNothing).take();
            wholeDocument = std::move(whole).take();
            EXPECT_EQ(kept, fresh);
            EXPECT_EQ(kept.toJSONText(), fresh.toJSONText());
            // Changed in place, the typed and raw lists of the two forms may
            // pair up differently; until then they write the same.
            if (!changed) {
                EXPECT_EQ(kept.toJSONText(), wholeDocument.toJSONText());
            }
        }

        if (HasFailure()) ADD_FAILURE() << "vault: " << local.toJSONText() << "\npages: " << pagesText(pages);
    }
    // The reads did go through indexes kept from the read before.
    EXPECT_GT(keptIndexes, kPullTrials);
}

}  // namespace
}  // namespace vevu
