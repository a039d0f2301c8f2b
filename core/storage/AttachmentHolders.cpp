// The attachment rows that could put ciphertext into a row lacking it: what
// filling from a snapshot reads of it.
#include <string_view>
#include <unordered_set>

#include "model/IdLookup.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::AttachmentBlobs {

CiphertextHolders holdersAmong(const std::vector<StoredAttachment>& typed, const JSONArray& raw,
                               const std::vector<std::string>& named) {
    // The ids are views of the rows' own strings, copied for none of them.
    CanonicalKeys keys;
    std::unordered_set<std::string_view> ids;
    for (const std::string& id : named) ids.insert(keys.of(id));
    for (const StoredAttachment& row : typed) {
        if (!hasCiphertext(row)) ids.insert(keys.of(row.id));
    }
    for (const JSONValue& row : raw) {
        const std::string* id = rawId(row);
        if (id != nullptr && !hasCiphertext(row)) ids.insert(keys.of(*id));
    }

    CiphertextHolders holders;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (hasCiphertext(typed[i]) && ids.contains(keys.of(typed[i].id))) holders.typed.push_back(i);
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string* id = rawId(raw[i]);
        if (id != nullptr && ids.contains(keys.of(*id)) && rawEnvelope(raw[i])) holders.raw.push_back(i);
    }
    return holders;
}

VaultSnapshot ciphertextHolders(const VaultSnapshot& snapshot, const std::vector<std::string>& named) {
    static const std::vector<StoredAttachment> kNoRows;
    const std::vector<StoredAttachment>& typed = snapshot.attachments ? snapshot.attachments->rows() : kNoRows;
    const JSONArray& raw = snapshot.rawAttachments.rows();
    // Lists known to be in step know their holders when no id is named.
    const std::shared_ptr<const InStepRows> known = named.empty() ? knownInStep(snapshot) : nullptr;
    const CiphertextHolders holders = known ? known->holders : holdersAmong(typed, raw, named);

    VaultSnapshot source;
    if (snapshot.attachments) {
        source.attachments.emplace();
        for (const std::size_t i : holders.typed) source.attachments->push_back(typed[i]);
    }
    for (const std::size_t i : holders.raw) source.rawAttachments.push_back(raw[i]);
    return source;
}

}  // namespace vevu::AttachmentBlobs
