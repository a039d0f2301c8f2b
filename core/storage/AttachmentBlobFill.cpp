// Putting ciphertext into the attachment rows that lack it, from downloaded
// blobs or from another snapshot.
//
// Filling changes the raw rows and then reads the typed list back from them.
// The raw rows hold every row only in a snapshot read from JSON or made by a
// merge: a typed row without a raw twin (a file just attached) or changed
// since would be lost. So the typed rows are laid over the raw rows first,
// exactly as writing the snapshot does.
//
// That overlay writes every typed row as JSON, which costs more than all the
// rest. When the two lists are in step (each raw row, in order, reads as the
// typed row at its place, ids do not repeat and each raw row already holds
// every key the typed row writes) laying one over the other gives the raw
// rows unchanged, so that case skips it.
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/IdLookup.hpp"
#include "model/RowOverlay.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::AttachmentBlobs {
namespace {

// Attachment id (its canonical key) to the envelope to put into its rows.
class EnvelopeTable {
public:
    // The id and the envelope must outlive the table.
    void replace(const std::string& id, const CipherEnvelope& envelope) { byId_[keys_.of(id)] = &envelope; }
    // Keeps an envelope already there.
    void add(const std::string& id, const CipherEnvelope& envelope) { byId_.try_emplace(keys_.of(id), &envelope); }
    [[nodiscard]] bool contains(const std::string& id) { return byId_.contains(keys_.of(id)); }
    [[nodiscard]] bool empty() const noexcept { return byId_.empty(); }
    [[nodiscard]] const CipherEnvelope* find(const std::string& id) {
        const auto found = byId_.find(keys_.of(id));
        return found == byId_.end() ? nullptr : found->second;
    }

private:
    CanonicalKeys keys_;
    std::unordered_map<std::string_view, const CipherEnvelope*> byId_;
};

using DecodedRows = std::vector<std::optional<StoredAttachment>>;

DecodedRows decodeEach(const JSONArray& raw) {
    DecodedRows decoded;
    decoded.reserve(raw.size());
    for (const JSONValue& row : raw) decoded.push_back(JSONValue::decodeRow<StoredAttachment>(row));
    return decoded;
}

// True when the raw row holds every key the typed row's JSON writes
// (StoredAttachment::toJSON), so laying the row over it adds no key.
bool holdsEveryWrittenKey(const StoredAttachment& row, const JSONObject& raw) {
    for (const char* key : {"id", "noteId", "kind", "mimeType", "filename", "size", "createdAt", "updatedAt"}) {
        if (!raw.contains(key)) return false;
    }
    return (!row.durationMs || raw.contains("durationMs")) && (!row.transcript || raw.contains("transcript")) &&
           (row.data.data.empty() || raw.contains("data"));
}

// Whether JSONValue::decodeRow reads the raw row as the typed row. Decoding shares the
// row's sealed contents instead of copying them, so asking this of every
// row costs no copy of the bulk of the vault.
bool readsAs(const JSONValue& raw, const StoredAttachment& typed) {
    const std::optional<StoredAttachment> decoded = JSONValue::decodeRow<StoredAttachment>(raw);
    return decoded && *decoded == typed;
}

// The lists' knowledge when each raw row, in order, reads as the typed row
// at its place, ids do not repeat and each raw row holds every key the
// typed row writes; null when they are not so.
std::shared_ptr<const InStepRows> inStep(const std::vector<StoredAttachment>& typed, const JSONArray& raw) {
    if (typed.size() != raw.size()) return nullptr;
    CanonicalKeys keys;
    std::unordered_set<std::string_view> ids;
    ids.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (!readsAs(raw[i], typed[i])) return nullptr;
        if (!ids.insert(keys.of(typed[i].id)).second) return nullptr;
        if (!holdsEveryWrittenKey(typed[i], *raw[i].objectValue())) return nullptr;
    }
    auto known = std::make_shared<InStepRows>();
    known->holders = holdersAmong(typed, raw, {});
    return known;
}

// Puts the table's envelopes into the raw rows that lack ciphertext and
// reads each such row back into its place in `decoded`; the positions
// filled, in order.
std::vector<std::size_t> fillRawRows(JSONArray& raw, DecodedRows& decoded, EnvelopeTable& table) {
    std::vector<std::size_t> filled;
    // Nothing to put in: a pull whose rows lack no local bytes.
    if (table.empty()) return filled;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        JSONValue& row = raw[i];
        const std::string* id = rawId(row);
        if (!id || hasCiphertext(row)) continue;
        const CipherEnvelope* envelope = table.find(*id);
        if (!envelope) continue;
        if (std::optional<JSONValue> json = JSONValue::from(*envelope)) {
            row.objectValue()->set("data", std::move(*json));
            decoded[i] = JSONValue::decodeRow<StoredAttachment>(row);
            filled.push_back(i);
        }
    }
    return filled;
}

// Fills lists that are in step: every raw row reads as the typed row at its
// place, so reading the rows back gives the typed rows again and only the
// filled rows change. The lists stay in step, and keep knowing it, when
// each filled row reads back as a typed row whose keys it holds.
void fillInStep(VaultSnapshot& snapshot, EnvelopeTable& table) {
    std::vector<StoredAttachment>& typed = snapshot.attachments->edit();
    JSONArray& raw = snapshot.rawAttachments.edit();
    DecodedRows decoded(raw.size());
    bool stillInStep = true;
    for (const std::size_t i : fillRawRows(raw, decoded, table)) {
        if (decoded[i]) typed[i] = std::move(*decoded[i]);
        stillInStep = stillInStep && decoded[i] && holdsEveryWrittenKey(typed[i], *raw[i].objectValue());
    }
    if (!stillInStep) return;
    auto known = std::make_shared<InStepRows>();
    known->holders = holdersAmong(typed, raw, {});
    shareKnowledge(*snapshot.attachments, snapshot.rawAttachments, known);
}

VaultSnapshot filling(VaultSnapshot snapshot, EnvelopeTable& table) {
    if (snapshot.attachments && !snapshot.attachments->empty() && !snapshot.rawAttachments.empty()) {
        std::shared_ptr<const InStepRows> known = knownInStep(snapshot);
        if (!known) known = inStep(*snapshot.attachments, snapshot.rawAttachments);
        if (known) {
            if (table.empty()) {
                shareKnowledge(*snapshot.attachments, snapshot.rawAttachments, known);
                return snapshot;
            }
            fillInStep(snapshot, table);
            return snapshot;
        }
        snapshot.rawAttachments = VaultMerge::overlayRows(snapshot.attachments->rows(), snapshot.rawAttachments.rows());
    }

    DecodedRows decoded = decodeEach(snapshot.rawAttachments);
    (void)fillRawRows(snapshot.rawAttachments.edit(), decoded, table);
    std::vector<StoredAttachment> rebuilt;
    rebuilt.reserve(decoded.size());
    for (std::optional<StoredAttachment>& row : decoded) {
        if (row) rebuilt.push_back(std::move(*row));
    }
    if (!rebuilt.empty()) {
        snapshot.attachments = std::move(rebuilt);
        return snapshot;
    }
    if (snapshot.attachments) {
        for (StoredAttachment& row : *snapshot.attachments) {
            if (hasCiphertext(row)) continue;
            if (const CipherEnvelope* envelope = table.find(row.id)) row.data = *envelope;
        }
    }
    return snapshot;
}

// The filling of fillingMissingData, without the filled ids.
VaultSnapshot fillingFrom(VaultSnapshot snapshot, const VaultSnapshot& other) {
    EnvelopeTable table;
    if (other.attachments) {
        for (const StoredAttachment& row : *other.attachments) {
            if (hasCiphertext(row)) table.replace(row.id, row.data);
        }
    }
    std::deque<CipherEnvelope> fromRawRows;  // stable addresses for the table
    for (const JSONValue& row : other.rawAttachments) {
        const std::string* id = rawId(row);
        if (!id || table.contains(*id)) continue;
        if (std::optional<CipherEnvelope> envelope = rawEnvelope(row)) {
            table.add(*id, fromRawRows.emplace_back(std::move(*envelope)));
        }
    }

    return filling(std::move(snapshot), table);
}

}  // namespace

std::shared_ptr<const InStepRows> knownInStep(const VaultSnapshot& snapshot) {
    if (!snapshot.attachments) return nullptr;
    return sharedKnowledge<InStepRows>(*snapshot.attachments, snapshot.rawAttachments);
}

VaultSnapshot apply(const std::vector<BlobEnvelope>& blobs, VaultSnapshot snapshot) {
    EnvelopeTable table;
    for (const BlobEnvelope& blob : blobs) table.replace(blob.attachmentId, blob.envelope);
    return filling(std::move(snapshot), table);
}

FilledSnapshot fillingMissingData(VaultSnapshot snapshot, const VaultSnapshot& other) {
    const std::vector<std::string> missingBefore = idsMissingData(snapshot);
    FilledSnapshot result{fillingFrom(std::move(snapshot), other), {}};
    const std::vector<std::string> missingAfter = idsMissingData(result.snapshot);
    CanonicalKeys keys;
    const std::unordered_set<std::string_view> stillMissing = [&] {
        std::unordered_set<std::string_view> set;
        for (const std::string& id : missingAfter) set.insert(keys.of(id));
        return set;
    }();
    for (const std::string& id : missingBefore) {
        if (!stillMissing.contains(keys.of(id))) result.filledIds.push_back(id);
    }
    return result;
}

VaultSnapshot restore(VaultSnapshot snapshot, const VaultSnapshot& keeping) {
    return fillingFrom(std::move(snapshot), keeping);
}

}  // namespace vevu::AttachmentBlobs
