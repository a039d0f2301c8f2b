// The composer's submit: a one-line todo straight into the todos, anything
// else built as one capture behind the queued vault writes, shown and saved
// here before the round that pushes it, and ended with exactly one sentence.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "engine/CaptureError.hpp"
#include "identity/IdentityClientError.hpp"
#include "parsing/CaptureParser.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Calendar.hpp"
#include "storage/AttachmentFiles.hpp"

namespace vevu {

namespace capture_submit {

const text::StaticRegex awaitMarker(CaptureParser::awaitTrigger, text::RegexOption::caseInsensitive);

constexpr std::string_view awaitPrefix = "await: ";

// What the capture engine says when a capture holds nothing and none of its
// files was refused: the loopback receipt's wording. The composer says it
// as a sentence.
constexpr std::string_view engineFoundNothing = "Nothing to vevu";

std::string trimmedDraft(const std::string& draft) { return text::trim(draft, text::TrimSet::spacesAndLineEnds); }

std::vector<IncomingAttachment> attachmentsOf(const std::vector<ComposerFile>& files) {
    std::vector<IncomingAttachment> attachments;
    attachments.reserve(files.size());
    for (const ComposerFile& file : files) {
        attachments.push_back(IncomingAttachment{.filename = file.filename,
                                                 .mimeType = file.mimeType,
                                                 .bytes = file.bytes,
                                                 .transcript = file.transcript,
                                                 .durationMs = file.durationMs});
    }
    return attachments;
}

// Ends the submit however its coroutine ends, cancelled included; nothing
// once the model is gone.
class SubmitEnd {
public:
    SubmitEnd(AppModel& model, std::weak_ptr<const bool> alive) : model_(model), alive_(std::move(alive)) {}
    ~SubmitEnd() {
        if (!alive_.expired()) model_.endSubmit();
    }
    SubmitEnd(const SubmitEnd&) = delete;
    SubmitEnd& operator=(const SubmitEnd&) = delete;

private:
    AppModel& model_;
    std::weak_ptr<const bool> alive_;
};

bool carriesServerMessage(const std::exception_ptr& error, std::string& message) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        if (failure.kind() != IdentityClientError::Kind::server || failure.message().empty()) return false;
        message = failure.message();
        return true;
    } catch (...) {
        return false;
    }
}

bool holdsNote(const VaultSnapshot& snapshot, const std::string& id) {
    return std::ranges::any_of(snapshot.notes, [&id](const StoredNote& note) { return note.id == id; });
}

// Whether a file of the note has its sealed bytes neither in its row nor
// here. Only the capture's own files count: another computer's files are
// fetched when opened, and are not this capture's failure.
bool missesOwnFile(const VaultSnapshot& snapshot, const StringSet& onDisk, const std::string& noteId) {
    const std::vector<std::string> missing = AttachmentFiles::missingIds(snapshot, onDisk);
    if (missing.empty() || !snapshot.attachments) return false;
    const StringSet missingSet(missing.begin(), missing.end());
    return std::ranges::any_of(*snapshot.attachments, [&](const StoredAttachment& row) {
        return row.noteId == noteId && missingSet.contains(row.id);
    });
}

}  // namespace capture_submit

async::Task<> AppModel::submitComposer() {
    const bool oneTodoLine = captureMode.get() == CaptureMode::todo && pendingFiles->empty() && !isRecording.get() &&
                             capture_submit::trimmedDraft(captureDraft.get()).find('\n') == std::string::npos;
    if (oneTodoLine) {
        co_await addDraftTodos();
        co_return;
    }
    std::function<async::Task<>()> submit = [this] { return submitCapture(); };
    co_await serialVaultWrite(std::move(submit));
}

async::Task<> AppModel::addDraftTodos() {
    std::string text = capture_submit::trimmedDraft(captureDraft.get());
    if (text.empty() || !dek->has_value() || vevuInFlight.get()) co_return;
    vevuInFlight.set(true);
    isBusy.set(true);
    errorMessage.set(std::nullopt);
    notice.set(std::nullopt);
    const capture_submit::SubmitEnd end(*this, alive_);

    const std::optional<bool> added = co_await addTodos(std::move(text));
    if (!added.value_or(false)) co_return;  // the write said why, or kept the draft
    captureDraft.set(std::string());
    captureCursor.set(0);
    composerMenuDismissed.set(std::nullopt);
    mentionSelection.set(0);
    captureMode.set(CaptureMode::thought);
    notice.set(std::string(addedToTodosText));
}

std::string AppModel::submittedText() const {
    std::string text = capture_submit::trimmedDraft(captureDraft.get());
    if (text.empty()) return text;
    switch (captureMode.get()) {
        case CaptureMode::todo: return std::string(addTodosPrefix) + text;
        case CaptureMode::await:
            if (capture_submit::awaitMarker.matches(std::string_view(text))) return text;
            return std::string(capture_submit::awaitPrefix) + text;
        case CaptureMode::thought: break;
    }
    return text;
}

async::Task<> AppModel::submitCapture() {
    // The clip joins the files; its transcription is cancelled once filed.
    if (isRecording.get()) (void)stopRecording(true);
    std::string text = submittedText();
    std::optional<CapturePreview::AwaitLine> awaitLine;
    if (captureMode.get() == CaptureMode::await) {
        awaitLine = CapturePreview::read(text, captureReminderHour(remoteSnapshot->settings),
                                         runtime_.clock().nowMillis(), time::Calendar::current())
                        .await;
    }
    if (text.empty() && pendingFiles->empty()) co_return;
    if (!dek->has_value() || vevuInFlight.get()) co_return;
    vevuInFlight.set(true);
    isBusy.set(true);
    errorMessage.set(std::nullopt);
    notice.set(std::nullopt);
    const capture_submit::SubmitEnd end(*this, alive_);

    SubmittedComposer kept{.draft = captureDraft.get(), .cursor = captureCursor.get(), .files = pendingFiles.get()};
    // The formatting goes with a thought whose blocks still read as the
    // draft; otherwise the note gets the plain text.
    std::optional<TipTapDoc> body;
    const std::optional<TipTapDoc>& rich = captureRich.get();
    if (captureMode.get() == CaptureMode::thought && rich &&
        text::canonicallyEqual(plainText(rich->content), kept.draft))
        body = rich;
    CaptureInput input{.text = std::move(text),
                       .source = NoteSource::mobile,
                       .attachments = capture_submit::attachmentsOf(kept.files),
                       .externalId = std::nullopt,
                       .brainId = captureBrainId.get(),
                       .body = std::move(body),
                       .createdAt = std::nullopt,
                       .reminderChannel = std::string("push")};
    try {
        co_await fileComposerCapture(std::move(input), std::move(awaitLine), std::move(kept));
    } catch (const AccountChangedError&) {  // the account's data went: nothing more to say
    }
}

async::Task<> AppModel::fileComposerCapture(CaptureInput input, std::optional<CapturePreview::AwaitLine> awaitLine,
                                            SubmittedComposer kept) {
    std::optional<FiledCapture> filed;
    try {
        filed.emplace(buildFiledCapture(input));
    } catch (...) {  // the composer keeps everything
        errorMessage.set(buildFailureText(std::current_exception()));
        co_return;
    }
    std::string successText =
        !filed->awaits.empty() && awaitLine ? awaitFiledNotice(*awaitLine) : std::string(vevuedText);
    const std::uint64_t generation = accountGeneration_;
    applyFiledCapture(*filed);
    clearSubmittedComposer();
    co_await vaultSavesOnDisk();
    checkAccountGeneration(generation);

    const RecordSyncOutcome outcome = co_await syncRecords(true);
    checkAccountGeneration(generation);
    switch (outcome.kind) {
        case RecordSyncOutcome::Kind::synced: notice.set(std::move(successText)); break;
        case RecordSyncOutcome::Kind::failed: showSubmitPushFailure(outcome.error); break;
        case RecordSyncOutcome::Kind::legacy:
            co_await pushSubmittedWhole(std::move(*filed), std::move(successText), std::move(kept), generation);
            break;
    }
}

async::Task<> AppModel::pushSubmittedWhole(FiledCapture filed, std::string successText, SubmittedComposer kept,
                                           std::uint64_t generation) {
    // The filed snapshot went into the model whole; what the model holds now
    // is it, or a later change built on it.
    filed.snapshot = remoteSnapshot.get();
    std::exception_ptr failure;
    try {
        (void)co_await pushWholeSnapshot(filed.snapshot);
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    checkAccountGeneration(generation);
    if (!failure) {
        notice.set(std::move(successText));
        co_return;
    }
    if (!isWholeSnapshotConflict(failure)) {
        needsPush.set(true);
        persistVault();
        std::string message;
        if (capture_submit::carriesServerMessage(failure, message)) {
            errorMessage.set(std::move(message));
        } else {
            notice.set(std::string(vevuedOfflineText));
        }
        co_return;
    }

    // The service holds a newer vault: the capture is merged into it.
    conflictWipesVault.set(false);
    const bool reached = co_await commitSnapshot(filed.snapshot, 2);
    checkAccountGeneration(generation);
    if (!capture_submit::holdsNote(remoteSnapshot.get(), filed.storedNoteId)) {
        // The newer vault won: the composer gets the capture back, in
        // thought mode.
        captureDraft.set(std::move(kept.draft));
        captureCursor.set(kept.cursor);
        pendingFiles.set(std::move(kept.files));
        errorMessage.set(std::string(newerVaultLostVevuText));
        co_return;
    }
    const StringSet onDisk(filesOnDevice->begin(), filesOnDevice->end());
    if (reached && !capture_submit::missesOwnFile(remoteSnapshot.get(), onDisk, filed.storedNoteId)) {
        notice.set(std::move(successText));
    } else if (needsPush.get()) {
        notice.set(std::string(vevuedOfflineText));
    } else {
        errorMessage.set(std::string(recordingNotUploadedText));
    }
}

void AppModel::clearSubmittedComposer() {
    captureDraft.set(std::string());
    captureRich.set(std::nullopt);
    captureMode.set(CaptureMode::thought);
    captureCursor.set(0);
    composerMenuDismissed.set(std::nullopt);
    mentionSelection.set(0);
    pendingFiles.set({});
    if (transcriber) transcriber->cancelAll();
}

async::Task<> AppModel::vaultSavesOnDisk() {
    auto flush = [saves = local.get()] { saves->flush(); };
    co_await async::offMain(flush);
}

std::string AppModel::awaitFiledNotice(const CapturePreview::AwaitLine& line) const {
    return "Vevued as an Await. " + line.who() + " · " +
           line.check(remoteSnapshot->settings, time::Calendar::current()) + ".";
}

void AppModel::showSubmitPushFailure(const std::exception_ptr& error) {
    if (IdentityClientError::endsSession(error)) {
        endSession();  // signs out with its own notice (the round may have done so already)
        return;
    }
    if (scheduleSyncRetry(error)) {
        notice.set(std::string(vevuedRateLimitedText));
        return;
    }
    if (std::optional<std::string> text = pushErrorMessage(error)) {
        errorMessage.set(std::move(*text));
        return;
    }
    notice.set(std::string(vevuedOfflineText));
}

void AppModel::endSubmit() {
    vevuInFlight.set(false);
    isBusy.set(false);
}

std::string AppModel::buildFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CaptureError& failure) {
        const std::string& message = failure.errorDescription();
        if (message.empty() || message == capture_submit::engineFoundNothing) return std::string(nothingToVevuText);
        return message;
    } catch (const std::exception& failure) {
        if (*failure.what() != '\0') return failure.what();
    } catch (...) {}
    return std::string(couldNotVevuText);
}

}  // namespace vevu
