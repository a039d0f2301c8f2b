// A thought's files as the screens show them: the count label of a recent
// row, and the files list with names, transcripts and where each file
// stands. Typed rows win over raw ones; a shared brain's note is read with
// that brain's key.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace attachment_summaries {

// A raw row counts for the note when it is an object whose "noteId" is that
// id as a string.
bool rawRowOfNote(const JSONValue& row, const std::string& noteId) {
    const JSONValue* owner = row.find("noteId");
    const std::string* ownerId = owner ? owner->stringValue() : nullptr;
    return ownerId && *ownerId == noteId;
}

// "image" and "audio" as such; anything else, or no kind, is a file.
AttachmentKind rawRowKind(const JSONValue& row) {
    const JSONValue* kind = row.find("kind");
    return kind ? attachmentKindFromJSON(*kind) : AttachmentKind::file;
}

// The label's noun for these kinds, in the singular.
std::string labelNoun(const std::vector<AttachmentKind>& kinds) {
    const auto all = [&](AttachmentKind kind) {
        return std::ranges::all_of(kinds, [kind](AttachmentKind each) { return each == kind; });
    };
    if (all(AttachmentKind::audio)) return "recording";
    if (all(AttachmentKind::image)) return "image";
    if (all(AttachmentKind::file)) return "file";
    return "attachment";
}

std::optional<std::string> openedOrNone(const std::optional<CipherEnvelope>& sealed, const crypto::SymmetricKey& key) {
    if (!sealed) return std::nullopt;
    return Vault::tryDecryptString(*sealed, key);
}

// The entry of a typed row: its name and transcript opened with the key when
// there is one; where its file stands is the caller's.
AttachmentSummary typedSummary(const StoredAttachment& row, const std::optional<crypto::SymmetricKey>& key) {
    AttachmentSummary summary;
    summary.id = row.id;
    summary.kind = row.kind;
    summary.size = row.size;
    summary.durationMs = row.durationMs;
    summary.canPlay = row.kind == AttachmentKind::audio;
    summary.filename = std::string(AppModel::unnamedAttachment);
    if (key) {
        if (auto name = Vault::tryDecryptString(row.filename, *key)) summary.filename = std::move(*name);
        summary.transcript = openedOrNone(row.transcript, *key);
    }
    return summary;
}

// A raw row's "durationMs": a number, or a string that reads as a finite
// one.
std::optional<double> rawDuration(const JSONValue* value) {
    if (!value) return std::nullopt;
    const std::optional<double> number = value->numberValue();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

}  // namespace attachment_summaries

using attachment_summaries::rawRowKind;
using attachment_summaries::rawRowOfNote;
using attachment_summaries::typedSummary;

std::vector<AttachmentKind> AppModel::attachmentKinds(const std::string& noteId) const {
    std::vector<AttachmentKind> kinds;
    if (const auto& rows = remoteSnapshot->attachments) {
        for (const StoredAttachment& row : *rows) {
            if (row.noteId == noteId) kinds.push_back(row.kind);
        }
    }
    if (!kinds.empty()) return kinds;
    for (const JSONValue& row : remoteSnapshot->rawAttachments) {
        if (rawRowOfNote(row, noteId)) kinds.push_back(rawRowKind(row));
    }
    return kinds;
}

std::optional<std::string> AppModel::attachmentsLabel(const std::string& noteId) const {
    const std::vector<AttachmentKind> kinds = attachmentKinds(noteId);
    if (kinds.empty()) return std::nullopt;
    const std::string noun = attachment_summaries::labelNoun(kinds);
    if (kinds.size() == 1) return "1 " + noun;
    return std::to_string(kinds.size()) + " " + noun + "s";
}

std::vector<AttachmentSummary> AppModel::attachmentSummaries(const std::string& noteId) const {
    const std::optional<crypto::SymmetricKey>& key = dek.get();
    if (!key) return {};
    if (const auto held = sharedNote(noteId)) return sharedAttachmentSummaries(held->first, noteId);
    return ownAttachmentSummaries(noteId, *key);
}

std::vector<AttachmentSummary> AppModel::ownAttachmentSummaries(const std::string& noteId,
                                                                const crypto::SymmetricKey& key) const {
    std::vector<AttachmentSummary> summaries;
    if (const auto& rows = remoteSnapshot->attachments) {
        for (const StoredAttachment& row : *rows) {
            if (row.noteId != noteId) continue;
            AttachmentSummary summary = typedSummary(row, key);
            summary.onThisMac = row.data.isValid() || filesOnDevice->contains(row.id);
            summary.downloading = filesLoading->contains(row.id);
            summaries.push_back(std::move(summary));
        }
    }
    if (!summaries.empty()) return summaries;
    for (const JSONValue& row : remoteSnapshot->rawAttachments) {
        if (auto summary = rawAttachmentSummary(row, noteId, key)) summaries.push_back(std::move(*summary));
    }
    return summaries;
}

std::vector<AttachmentSummary> AppModel::sharedAttachmentSummaries(const SharedBrainContents& brain,
                                                                   const std::string& noteId) const {
    // Both tables are keyed by the brain id's canonical form.
    const std::string brainKey(IdKey(brain.id).view());
    const auto keyFound = sharedKeys->find(brainKey);
    const std::optional<crypto::SymmetricKey> key =
        keyFound == sharedKeys->end() ? std::nullopt : std::optional(keyFound->second);
    const auto filesFound = sharedFilesOnDevice->find(brainKey);
    std::vector<AttachmentSummary> summaries;
    // The rows of sharedAttachments(noteId), without looking the brain up
    // again.
    for (const StoredAttachment& row : brain.attachments) {
        if (!textEqual(row.noteId, noteId)) continue;
        AttachmentSummary summary = typedSummary(row, key);
        summary.onThisMac = filesFound != sharedFilesOnDevice->end() && filesFound->second.contains(row.id);
        summary.downloading = filesLoading->contains(row.id);
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

std::optional<AttachmentSummary> AppModel::rawAttachmentSummary(const JSONValue& row, const std::string& noteId,
                                                                const crypto::SymmetricKey& key) {
    if (!row.isObject() || !rawRowOfNote(row, noteId)) return std::nullopt;
    const JSONValue* id = row.find("id");
    const JSONValue* sealedName = row.find("filename");
    if (!id || !id->isString() || !sealedName) return std::nullopt;
    std::optional<std::string> name = decryptSealedText(*sealedName, key);
    if (!name) return std::nullopt;
    AttachmentSummary summary;
    summary.id = *id->stringValue();
    summary.filename = std::move(*name);
    summary.kind = rawRowKind(row);
    summary.size = wholeNumber(row.find("size")).value_or(0);
    summary.durationMs = attachment_summaries::rawDuration(row.find("durationMs"));
    summary.onThisMac = true;
    return summary;
}

}  // namespace vevu
