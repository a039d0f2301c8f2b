// Filing a capture that arrives without the composer (a local tool's, the
// mailbox's): applied and saved at once, then pushed by one record round, or
// whole on a service that keeps the vault as one snapshot.
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu {

namespace capture_filing {

// The id of the first stored note that carries this external id.
std::optional<std::string> noteWithExternalId(const VaultSnapshot& snapshot, const std::string& externalId) {
    for (const StoredNote& note : snapshot.notes) {
        if (note.externalId && *note.externalId == externalId) return note.id;
    }
    return std::nullopt;
}

}  // namespace capture_filing

void AppModel::applyFiledCapture(FiledCapture& filed) {
    brains.set(filed.brains);
    tags.set(filed.tags);
    mentionPeople.set(filed.people);
    notes.modify([&filed](std::vector<Note>& shown) {
        std::erase_if(shown, [&filed](const Note& note) { return note.id == filed.note.id; });
        shown.insert(shown.begin(), filed.note);
    });
    remoteSnapshot.set(std::move(filed.snapshot));
    needsPush.set(true);
    conflictWipesVault.set(false);
    persistVault();
    // The nudges run on a later turn, after the capture was saved.
    if (!filed.awaits.empty()) (void)async::spawn(runtime_, postAwaitNudges(filed.awaits));
}

async::Task<std::string> AppModel::fileCapture(IncomingCapture capture) {
    if (auto filedBefore = capture_filing::noteWithExternalId(remoteSnapshot.get(), capture.externalId)) {
        co_return std::move(*filedBefore);
    }
    const CaptureInput input{.text = std::move(capture.text),
                             .source = capture.source,
                             .attachments = std::move(capture.attachments),
                             .externalId = capture.externalId,
                             .brainId = std::move(capture.defaultBrainId),
                             .body = std::nullopt,
                             .createdAt = capture.createdAt,
                             .reminderChannel = std::move(capture.reminderChannel)};
    FiledCapture filed = buildFiledCapture(input);
    const std::uint64_t generation = accountGeneration_;
    applyFiledCapture(filed);
    const std::string noteId = filed.note.id;

    // On disk before the service hears of it: a computer that goes down
    // during the round still has the capture, marked to be pushed.
    co_await vaultSavesOnDisk();
    if (accountGeneration_ != generation) throw AccountChangedError();

    const RecordSyncOutcome outcome = co_await syncRecords(true);
    if (accountGeneration_ != generation) throw AccountChangedError();
    switch (outcome.kind) {
        case RecordSyncOutcome::Kind::synced: co_return noteId;
        case RecordSyncOutcome::Kind::failed: (void)scheduleSyncRetry(outcome.error); co_return noteId;
        case RecordSyncOutcome::Kind::legacy: break;
    }

    // The filed snapshot went into the model whole, to spare a copy of the
    // vault; what the model holds now is it, or a later change built on it.
    filed.snapshot = remoteSnapshot.get();
    std::exception_ptr failure;
    try {
        (void)co_await pushWholeSnapshot(filed.snapshot);
    } catch (...) {
        failure = std::current_exception();
    }
    if (accountGeneration_ != generation) throw AccountChangedError();
    if (!failure) co_return noteId;
    if (isWholeSnapshotConflict(failure)) {
        conflictWipesVault.set(false);
        std::string committed = co_await commitCapture(std::move(filed), capture.externalId);
        if (accountGeneration_ != generation) throw AccountChangedError();
        co_return committed;
    }
    needsPush.set(true);
    persistVault();
    co_return noteId;
}

async::Task<std::string> AppModel::commitCapture(FiledCapture filed, std::string externalId) {
    (void)co_await commitSnapshot(filed.snapshot, 2);
    for (const StoredNote& note : remoteSnapshot->notes) {
        if (note.id == filed.storedNoteId || (note.externalId && *note.externalId == externalId)) co_return note.id;
    }
    co_return filed.note.id;
}

async::Task<bool> AppModel::fileMailboxCaptureStep(CaptureRequest request) {
    if (!dek->has_value()) co_return false;
    IncomingCapture capture{.text = std::move(request.raw),
                            .externalId = request.externalId ? std::move(*request.externalId) : ids::upperCaseUuidV4(),
                            .createdAt = request.createdAt,
                            .source = request.source,
                            .defaultBrainId = std::move(request.defaultBrainId),
                            .attachments = std::move(request.attachments),
                            .reminderChannel = std::move(request.reminderChannel)};
    try {
        (void)co_await fileCapture(std::move(capture));
    } catch (...) {
        co_return false;
    }
    co_return true;
}

}  // namespace vevu
