// Applying a page of pulled records to the vault's JSON document.
#include "merge/VaultRecordSync.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "merge/DocumentLists.hpp"
#include "merge/RecordChanges.hpp"
#include "merge/SettingsMerge.hpp"
#include "merge/SnapshotLists.hpp"
#include "model/Tombstone.hpp"
#include "people/PersonBlobs.hpp"

namespace vevu::VaultRecordSync {
namespace {

using detail::DocumentLists;

constexpr std::string_view kVault = "vault";
constexpr std::string_view kSettings = "settings";

// How deep a payload sits in the document: the configuration and the
// settings are members of the document, rows are elements of its lists.
constexpr std::size_t kMemberDepth = 1;
constexpr std::size_t kRowDepth = 2;

double timeOf(const JSONObject& row, std::string_view key) {
    return RecordChanges::doubleValue(row.find(key)).value_or(0);
}

bool isDeletionList(std::string_view collection) { return RecordChanges::tombstones().contains(collection); }

// The record's payload as an object; an absent payload, or one that is no
// object, is an empty one.
JSONObject payloadObject(const VaultRecord& record) {
    if (record.payload) {
        if (const JSONObject* object = record.payload->objectValue()) return *object;
    }
    return {};
}

// The record's payload as payloadObject() gives it, taken out of the
// record, which is applied once and then dropped.
JSONObject takePayload(VaultRecord& record) {
    if (record.payload) {
        if (JSONObject* object = record.payload->objectValue()) return std::move(*object);
    }
    return {};
}

// The row takes the record's id; a payload that holds that very id already
// keeps it, which spares a copy of the id per pulled row.
void setRowId(JSONObject& row, const std::string& id) {
    const JSONValue* held = row.find("id");
    const std::string* heldId = held != nullptr ? held->stringValue() : nullptr;
    if (heldId == nullptr || *heldId != id) row.set("id", JSONValue(id));
}

// Every payload must fit the document before anything is applied: a value
// that JSON text cannot carry would make the whole page fail at the end.
void requirePayloadsFit(const std::vector<VaultRecord>& records) {
    for (const VaultRecord& record : records) {
        if (!record.payload || !record.payload->isObject()) continue;
        const bool member = record.collection == kVault || record.collection == kSettings;
        record.payload->requireJSONText(member ? kMemberDepth : kRowDepth);
    }
}

// The settings a pulled settings object leaves: merged with the local ones,
// the pulled side as base. When either side does not read, or the result
// cannot be written, the current member stays (the pulled one when there is
// none).
JSONValue mergeSettingsObject(const JSONValue* current, const JSONObject& pulled) {
    try {
        const SnapshotSettings local = SnapshotSettings::fromJSON(current ? *current : JSONValue(JSONObject{}));
        const SnapshotSettings remote = SnapshotSettings::fromJSON(JSONValue(pulled));
        if (std::optional<JSONValue> merged = JSONValue::from(VaultMerge::mergeSettings(local, remote, true, 0))) {
            return std::move(*merged);
        }
    } catch (const JSONDecodeError&) {
        // Falls through to the current settings.
    }
    return current ? *current : JSONValue(pulled);
}

// A deletion list that the vault reads as tombstones (the others are lists
// of collections this build does not know, kept as they are).
bool isTombstoneList(std::string_view list) { return VaultSnapshot::codingKey(list).has_value(); }

bool readsAsTombstone(const JSONObject& entry) {
    try {
        (void)Tombstone::fromJSON(JSONValue(entry));
        return true;
    } catch (const JSONDecodeError&) {
        return false;
    }
}

// The configuration and the settings as the vault writes them after reading
// them: the settings hold the configuration in force, and a configuration
// the settings alone held moves up beside them.
void normaliseConfiguration(JSONObject& document) {
    JSONObject parts;
    for (const std::string_view key : {kVault, kSettings}) {
        if (const JSONValue* value = document.find(key)) parts.append(std::string(key), *value);
    }
    const JSONValue written = VaultSnapshot::fromParsedJSON(JSONValue(std::move(parts))).toJSON();
    for (const std::string_view key : {kVault, kSettings}) {
        if (const JSONValue* value = written.find(key)) {
            document.set(std::string(key), *value);
        } else {
            document.erase(key);
        }
    }
}

// Applies the records of one page to the document, through lists that may
// outlive the page: the document's own (DocumentLists) or the vault's
// (SnapshotLists). `document` holds at least the configuration and the
// settings.
template <class Lists>
class PageApplier {
public:
    // Without `gatherKeys` the page's record keys are not gathered: keys()
    // is then empty.
    PageApplier(JSONObject& document, Lists& lists, bool gatherKeys)
        : document_(document), lists_(lists), gatherKeys_(gatherKeys) {}

    // Takes the record's payload.
    void apply(VaultRecord& record) {
        const std::string& collection = record.collection;
        if (collection == kVault) return replaceVault(record);
        if (collection == kSettings) return mergeSettings(record);
        if (const auto list = RecordChanges::tombstones().find(collection); list != RecordChanges::tombstones().end()) {
            return applyDeletion(record, list->second);
        }
        applyRow(record);
    }

    // True when a "vault" or "settings" record was applied.
    [[nodiscard]] bool changedConfiguration() const noexcept { return configurationChanged_; }

    // Entries this page added to a deletion list that the vault keeps as
    // tombstones but that do not read as one: reading the vault drops them,
    // so they go once the page is over.
    [[nodiscard]] const std::vector<std::pair<std::string, std::size_t>>& unreadableTombstones() const noexcept {
        return unreadableTombstones_;
    }

    [[nodiscard]] PageKeys keys() { return PageKeys{std::move(applied_), std::move(keptLocal_)}; }

private:
    static bool removes(const VaultRecord& record) { return record.remove.value_or(false); }

    void replaceVault(VaultRecord& record) {
        document_.set(std::string(kVault), JSONValue(takePayload(record)));
        configurationChanged_ = true;
        note(applied_, record.collection, record.id);
    }

    void mergeSettings(VaultRecord& record) {
        JSONValue merged = mergeSettingsObject(document_.find(kSettings), takePayload(record));
        document_.set(std::string(kSettings), std::move(merged));
        configurationChanged_ = true;
        note(applied_, record.collection, record.id);
    }

    // A pulled deletion joins its list (brain deletions keep none) unless a
    // later local deletion of the row holds it: of two deletions of one row
    // the later stays, and the local one then goes out again with the next
    // push. Then the row goes unless it was edited strictly after the
    // deletion that stays.
    void applyDeletion(VaultRecord& record, const std::string& rowCollection) {
        const std::string& list = record.collection;
        const std::string& id = record.id;
        JSONObject tombstone = takePayload(record);
        double deletedAt = timeOf(tombstone, "deletedAt");
        if (list != RecordChanges::brainTombstone) {
            lists_.store(list);
            const std::optional<double> heldAt = removes(record) ? std::nullopt : deletionTime(list, id);
            if (heldAt && *heldAt > deletedAt) {
                note(keptLocal_, list, id);
                deletedAt = *heldAt;
            } else {
                lists_.removeAll(list, id);
                if (!removes(record)) {
                    setRowId(tombstone, id);
                    const bool unreadable = isTombstoneList(list) && !readsAsTombstone(tombstone);
                    const std::size_t position = lists_.append(list, JSONValue(std::move(tombstone)));
                    if (unreadable) unreadableTombstones_.emplace_back(list, position);
                }
                note(applied_, list, id);
            }
        }
        // Taking a deletion back leaves the rows alone.
        if (removes(record)) return;

        lists_.store(rowCollection);
        const std::optional<DocumentLists::Found> local = lists_.firstRow(rowCollection, id);
        if (local && timeOf(*local->row, "updatedAt") > deletedAt) {
            note(keptLocal_, rowCollection, id);
            return;
        }
        lists_.removeAll(rowCollection, id);
        note(applied_, rowCollection, id);
    }

    void applyRow(VaultRecord& record) {
        const std::string& collection = record.collection;
        const std::string& id = record.id;
        if (removes(record)) {
            // Only the first row of the id goes, and not when it was edited
            // after the row's deletion: a removal follows its deletion
            // record, which kept such a row (a removal without a local
            // deletion to go by removes the row whatever its time). The
            // deletion travels as a record of its own.
            lists_.store(collection);
            if (editedSinceDeletion(collection, id)) {
                note(keptLocal_, collection, id);
                return;
            }
            lists_.removeFirst(collection, id);
            note(applied_, collection, id);
            return;
        }
        JSONObject pulled = takePayload(record);
        setRowId(pulled, id);
        const double pulledAt = timeOf(pulled, "updatedAt");
        if (deletedLocallySince(collection, id, pulledAt)) {
            note(keptLocal_, collection, id);
            return;
        }
        const std::optional<DocumentLists::Found> local = lists_.firstRow(collection, id);
        if (!local) {
            lists_.append(collection, JSONValue(std::move(pulled)));
        } else if (timeOf(*local->row, "updatedAt") > pulledAt) {
            note(keptLocal_, collection, id);
            return;
        } else {
            JSONValue replacement = withLocalContents(std::move(pulled), collection, *local->row);
            lists_.replace(collection, local->position, std::move(replacement));
        }
        note(applied_, collection, id);
    }

    void note(StringSet& keys, std::string_view collection, std::string_view id) {
        if (gatherKeys_) keys.insert(RecordChanges::key(collection, id));
    }

    // The deletion time of the id's first entry in the deletion list; none
    // without one.
    std::optional<double> deletionTime(std::string_view list, const std::string& id) {
        if (!lists_.isList(list)) return std::nullopt;
        const std::optional<DocumentLists::Found> tombstone = lists_.firstRow(list, id);
        if (!tombstone) return std::nullopt;
        return timeOf(*tombstone->row, "deletedAt");
    }

    // The local deletion time of a row of the collection; none for a
    // collection without a deletion list or a row never deleted here.
    std::optional<double> localDeletionTime(const std::string& collection, const std::string& id) {
        const auto list = tombstoneKeyByCollection().find(collection);
        if (list == tombstoneKeyByCollection().end()) return std::nullopt;
        return deletionTime(list->second, id);
    }

    // A local deletion of the id at or after the pulled row's time.
    bool deletedLocallySince(const std::string& collection, const std::string& id, double pulledAt) {
        const std::optional<double> deletedAt = localDeletionTime(collection, id);
        return deletedAt && *deletedAt >= pulledAt;
    }

    // The id's first local row was edited strictly after its local deletion.
    bool editedSinceDeletion(const std::string& collection, const std::string& id) {
        const std::optional<double> deletedAt = localDeletionTime(collection, id);
        if (!deletedAt) return false;
        const std::optional<DocumentLists::Found> row = lists_.firstRow(collection, id);
        return row && timeOf(*row->row, "updatedAt") > *deletedAt;
    }

    // Sealed contents travel apart from their rows: a pulled row without
    // "data" keeps the local row's (a "data" it carries, null too, stays),
    // and a pulled person takes the contents of its avatar and files from
    // the local copy.
    static JSONValue withLocalContents(JSONObject pulled, std::string_view collection, const JSONObject& local) {
        if (!pulled.contains("data")) {
            if (const JSONValue* data = local.find("data")) pulled.append("data", *data);
        }
        if (collection == "people") return JSONValue(PersonBlobs::fillingBlobData(pulled, local));
        return JSONValue(std::move(pulled));
    }

    JSONObject& document_;
    Lists& lists_;
    StringSet applied_;
    StringSet keptLocal_;
    std::vector<std::pair<std::string, std::size_t>> unreadableTombstones_;
    bool gatherKeys_;
    bool configurationChanged_ = false;
};

}  // namespace

const std::map<std::string, std::string, std::less<>>& tombstoneKeyByCollection() {
    static const std::map<std::string, std::string, std::less<>> lists = [] {
        std::map<std::string, std::string, std::less<>> byCollection;
        for (const auto& [list, collection] : RecordChanges::tombstones()) {
            if (list != RecordChanges::brainTombstone) byCollection.emplace(collection, list);
        }
        return byCollection;
    }();
    return lists;
}

namespace {

// Applies one page as merge() does, the configuration and the settings
// being members of `members`.
template <class Lists>
PageKeys applyPage(std::vector<VaultRecord>& records, JSONObject& members, Lists& lists, bool gatherKeys) {
    PageApplier<Lists> page(members, lists, gatherKeys);
    // Deletions first, so that a page holding a row and its deletion
    // settles the same way whatever order the service listed them in.
    for (VaultRecord& record : records) {
        if (isDeletionList(record.collection)) page.apply(record);
    }
    for (VaultRecord& record : records) {
        if (!isDeletionList(record.collection)) page.apply(record);
    }
    // Between pages the document stands for the vault the page gave, as if
    // that had been read and written again: what reading changes, only the
    // parts a page touched can hold.
    for (const auto& [list, position] : page.unreadableTombstones()) lists.removeAt(list, position);
    if (page.changedConfiguration()) normaliseConfiguration(members);
    return page.keys();
}

// Records of the document's head ("revision", "updatedAt") treat it as
// lists; only the whole document can take them.
bool namesTheHead(const std::vector<VaultRecord>& records) {
    return std::ranges::any_of(records, [](const VaultRecord& record) {
        return record.collection == "revision" || record.collection == "updatedAt";
    });
}

}  // namespace

// The vault as its whole JSON document.
struct PageMerge::Document {
    explicit Document(const VaultSnapshot& snapshot) : json(snapshot.toJSON()) {
        json.requireJSONText();
        lists.emplace(*json.objectValue());
    }

    JSONValue json;
    std::optional<DocumentLists> lists;
};

// The vault in its own form, with its configuration and settings as the
// document writes them.
struct PageMerge::Rows {
    explicit Rows(VaultSnapshot held) : snapshot(std::move(held)), lists(snapshot) {
        JSONValue(snapshot.updatedAt).requireJSONText(1);
        const std::optional<VaultConfigV2>& resolved = snapshot.resolvedVault();
        if (resolved) configuration.append(std::string(kVault), resolved->toJSON());
        SnapshotSettings written = snapshot.settings;
        written.vault = resolved;
        configuration.append(std::string(kSettings), written.toJSON());
        for (std::size_t i = 0; i < configuration.size(); ++i) configuration.valueAt(i).requireJSONText(1);
    }

    // The vault as reading its document would give it.
    VaultSnapshot take() && {
        lists.finish();
        VaultSnapshot read = VaultSnapshot::fromParsedJSON(JSONValue(std::move(configuration)));
        snapshot.vault = std::move(read.vault);
        snapshot.settings = std::move(read.settings);
        // Reading gives these lists always, and attachments only when a row
        // was written.
        for (auto* list : {&snapshot.deletedAttachments, &snapshot.deletedNotes, &snapshot.deletedTodos}) {
            if (!*list) list->emplace();
        }
        if (snapshot.attachments && snapshot.attachments->empty() && snapshot.rawAttachments.empty()) {
            snapshot.attachments.reset();
        }
        return std::move(snapshot);
    }

    VaultSnapshot snapshot;
    detail::SnapshotLists lists;
    JSONObject configuration;
};

PageMerge::PageMerge(VaultSnapshot snapshot, Form form) {
    if (form == Form::wholeDocument) {
        document_ = std::make_unique<Document>(snapshot);
    } else {
        rows_ = std::make_unique<Rows>(std::move(snapshot));
    }
}

PageMerge::PageMerge(PageMerge&&) noexcept = default;
PageMerge& PageMerge::operator=(PageMerge&&) noexcept = default;
PageMerge::~PageMerge() = default;

void PageMerge::check(const std::vector<VaultRecord>& records) {
    requirePayloadsFit(records);
    // The configuration the page leaves is its last "vault" record's. It
    // must read as one: the document's own reading would quietly drop it.
    const auto vault = std::ranges::find(records.rbegin(), records.rend(), kVault, &VaultRecord::collection);
    if (vault != records.rend()) (void)VaultConfigV2::fromJSON(JSONValue(payloadObject(*vault)));
}

PageKeys PageMerge::apply(const std::vector<VaultRecord>& records) {
    std::vector<VaultRecord> page = records;
    return apply(std::move(page));
}

PageKeys PageMerge::apply(std::vector<VaultRecord>&& records) { return applyTaking(records, true); }

void PageMerge::applyWithoutKeys(std::vector<VaultRecord>&& records) { (void)applyTaking(records, false); }

PageKeys PageMerge::applyTaking(std::vector<VaultRecord>& records, bool gatherKeys) {
    check(records);
    if (rows_ && namesTheHead(records)) {
        document_ = std::make_unique<Document>(std::move(*rows_).take());
        rows_.reset();
    }
    if (document_) return applyPage(records, *document_->json.objectValue(), *document_->lists, gatherKeys);
    return applyPage(records, rows_->configuration, rows_->lists, gatherKeys);
}

WrittenRows PageMerge::finishedRows(const StringSet& recordKeys) const {
    if (!rows_) return {};
    return rows_->lists.finishedRows(recordKeys);
}

VaultSnapshot PageMerge::take() && {
    if (rows_) return std::move(*rows_).take();
    document_->lists->finish();
    document_->lists.reset();
    return VaultSnapshot::fromParsedJSON(std::move(document_->json));
}

Merge merge(const std::vector<VaultRecord>& records, const VaultSnapshot& snapshot) {
    PageMerge pages(snapshot, PageMerge::Form::wholeDocument);
    PageKeys keys = pages.apply(records);
    return Merge{std::move(pages).take(), std::move(keys.applied), std::move(keys.keptLocal)};
}

VaultSnapshot merging(const std::vector<VaultRecord>& records, const VaultSnapshot& snapshot) {
    return merge(records, snapshot).snapshot;
}

VaultSnapshot adopting(const std::vector<VaultRecord>& records, const VaultSnapshot& replaced) {
    VaultSnapshot start = VaultSnapshot::empty();
    start.vault = replaced.resolvedVault();
    start.settings = replaced.settings;
    return merge(records, start).snapshot;
}

}  // namespace vevu::VaultRecordSync
