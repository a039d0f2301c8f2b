// The composer's pending files: the open panel, pastes and drops, the
// attachment limits on the way in, removal, the pause of a recording, and
// the transcripts that fill pending recordings in later.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "platform/ids/Uuid.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu {
namespace pending_files {

// The pending file's id: "pending-" and an upper-case UUID.
std::string newPendingId() { return "pending-" + ids::upperCaseUuidV4(); }

// Whether the attachment rules would take this file while room is left.
bool takesRoom(const IncomingAttachment& file) {
    // A file of exactly maxBytes still counts; an empty one or a .DS_Store does not, so neither
    // uses up room while paths are being read.
    return !text::canonicallyEqual(file.filename, ".DS_Store") && !file.bytes.empty() &&
           std::ssize(file.bytes) <= AttachmentRules::maxBytes;
}

}  // namespace pending_files

// A busy model or a locked vault blocks submitting whatever the composer holds. After that a
// running recording or one pending file is enough without text; otherwise the draft needs
// something besides spaces and line ends.
bool AppModel::canSubmitCapture() const {
    if (isBusy.get() || !dek->has_value()) return false;
    if (isRecording.get() || !pendingFiles->empty()) return true;
    return !text::trimSpacesAndLineEnds(captureDraft.get()).empty();
}

async::Task<> AppModel::pickFiles() {
    std::vector<std::filesystem::path> chosen;
    if (fileIntake) {
        const bool heldBefore = holdsPanel.get();
        holdsPanel.set(true);
        chosen = co_await fileIntake->pickFiles();
        // The hold goes back to its value from before the panel opened, not simply to false, so
        // that closing the file panel does not end a hold that was already in force.
        holdsPanel.set(heldBefore);
    }
    LoadedFiles loaded = loadFilesWithinLimit(*fileIntake, chosen, roomForFiles());
    addIncomingFiles(std::move(loaded.attachments), std::move(loaded.errors));
}

std::int64_t AppModel::roomForFiles() const {
    const std::int64_t pending = std::ssize(pendingFiles.get());
    // The min keeps the result from going below zero: a composer at or over the limit gives 0
    // rather than a negative room.
    return AttachmentRules::maxPerNote - std::min(pending, AttachmentRules::maxPerNote);
}

// Loads paths in order and counts only the files that would take room. With room for 2, the third
// taker is still read, which lets the rules refuse it with their own message; takers is then 3,
// and the fourth path is not read. Files the rules would turn down anyway, and load errors, do not
// move the count. It uses no model state, so it can also run on the pool.
AppModel::LoadedFiles AppModel::loadFilesWithinLimit(FileIntake& intake,
                                                     const std::vector<std::filesystem::path>& paths,
                                                     std::int64_t room) {
    // Past the first file the limit refuses the rules look at nothing, so
    // those files are not read at all.
    LoadedFiles loaded;
    std::int64_t takers = 0;
    for (const auto& path : paths) {
        if (room == 0 || takers > room) break;
        FileIntake::Loaded item = intake.load(path);
        if (item.attachment) {
            if (pending_files::takesRoom(*item.attachment)) ++takers;
            loaded.attachments.push_back(std::move(*item.attachment));
        } else if (item.error) {
            loaded.errors.push_back(std::move(*item.error));
        }
    }
    return loaded;
}

// Returns true when the pasteboard was taken as files or as an image, and false when it holds
// neither. File URLs go first, and true then means that the reading was started, not that files
// were added: those arrive later through addPastedFilesLater.
bool AppModel::addPastedFiles(const FileIntake::Pasteboard& pasteboard) {
    if (!fileIntake) return false;
    if (const auto urls = fileIntake->fileURLs(pasteboard); !urls.empty()) {
        // Marked before the reads start, so that acceptDroppedAttachment can already recognise the
        // same drag while the files are still loading.
        pasteboardDropAt.set(runtime_.clock().nowMillis());
        async::spawn(runtime_, addPastedFilesLater(urls, alive_));
        return true;
    }
    std::vector<std::string> existing;
    for (const auto& file : pendingFiles.get()) existing.push_back(file.filename);
    std::optional<IncomingAttachment> image = fileIntake->pastedImage(pasteboard, existing);
    if (!image) return false;
    pasteboardDropAt.set(runtime_.clock().nowMillis());
    std::vector<IncomingAttachment> added;
    added.push_back(std::move(*image));
    addIncomingFiles(std::move(added), {});
    return true;
}

// Takes the paths and the weak pointer by value because the task can outlast the call that spawned
// it. Members are touched only after a check that the model is still there, once at the start and
// again after the wait.
async::Task<> AppModel::addPastedFilesLater(std::vector<std::filesystem::path> paths, std::weak_ptr<const bool> model) {
    if (model.expired()) co_return;
    // A large file must not stall the panel: the reads run on the pool,
    // with the intake shared so that it outlives them.
    auto read = [intake = fileIntake, paths = std::move(paths), room = roomForFiles()] {
        return loadFilesWithinLimit(*intake, paths, room);
    };
    LoadedFiles loaded = co_await async::offMain(read);
    if (model.expired()) co_return;
    // The room was counted before the reads. addIncomingFiles passes the present number of pending
    // files to the rules, so files added during the wait still count against the limit.
    addIncomingFiles(std::move(loaded.attachments), std::move(loaded.errors));
}

void AppModel::handleDrop(FileIntake::Loaded item, Date at) {
    async::spawn(runtime_, acceptDropLater(std::move(item), at, alive_));
}

async::Task<> AppModel::acceptDropLater(FileIntake::Loaded item, Date at, std::weak_ptr<const bool> model) {
    if (model.expired()) co_return;
    acceptDroppedAttachment(std::move(item), at);
}

void AppModel::acceptDroppedAttachment(FileIntake::Loaded item, Date at) {
    // The paste path already took the files of a drag onto the text view.
    if (const std::optional<Date> pasted = pasteboardDropAt.get(); pasted && *pasted >= at - doubleDropWindowMs) return;
    if (item.attachment) {
        std::vector<IncomingAttachment> added;
        added.push_back(std::move(*item.attachment));
        addIncomingFiles(std::move(added), {});
    } else if (item.error) {
        errorMessage.set(std::move(*item.error));
    }
}

// The common way in for picked, pasted and dropped files. The rules screen them against the
// current count, and the accepted ones join the composer in one change, each with a fresh id by
// which removal and transcripts find it later.
void AppModel::addIncomingFiles(std::vector<IncomingAttachment> incoming, std::vector<std::string> errors) {
    AttachmentRules::IngestResult screened =
        AttachmentRules::ingest(std::move(incoming), std::ssize(pendingFiles.get()));
    errors.insert(errors.end(), std::make_move_iterator(screened.errors.begin()),
                  std::make_move_iterator(screened.errors.end()));
    if (!screened.accepted.empty()) {
        pendingFiles.modify([&](std::vector<ComposerFile>& composer) {
            for (auto& file : screened.accepted) {
                composer.push_back(ComposerFile{.id = pending_files::newPendingId(),
                                                .filename = std::move(file.filename),
                                                .mimeType = std::move(file.mimeType),
                                                .bytes = std::move(file.bytes),
                                                .durationMs = file.durationMs,
                                                .transcript = std::move(file.transcript)});
            }
        });
    }
    // Load errors come before the rules' errors, joined by a space into one line: "A." and "B."
    // show as "A. B.".
    if (!errors.empty()) {
        std::string joined = errors.front();
        for (std::size_t i = 1; i < errors.size(); ++i) joined += " " + errors[i];
        errorMessage.set(std::move(joined));
    } else if (!screened.accepted.empty()) {
        // Only a batch that added something without any error clears an older message; a batch
        // with no files and no errors leaves it standing. The test still works after the files
        // were moved out, because moving the elements does not shrink the vector.
        errorMessage.set(std::nullopt);
    }
}

void AppModel::removePendingFile(const std::string& id) {
    std::vector<ComposerFile> kept = pendingFiles.get();
    std::erase_if(kept, [&](const ComposerFile& file) { return file.id == id; });
    pendingFiles.set(std::move(kept));
    // A transcript that was already on its way is harmless to the list: receiveTranscript no
    // longer finds the id and drops it.
    if (transcriber) transcriber->cancel(id);
}

void AppModel::togglePauseRecording() {
    if (!isRecording.get() || !mic) return;
    const std::optional<RecordingClock>& clock = recordingClock.get();
    // A missing clock is treated as a running one, so the first press pauses. If resuming fails,
    // the early return leaves recordingClock as it was, still paused.
    if (!clock || !clock->isPaused) {
        mic->pause();
    } else if (!mic->resume()) {
        errorMessage.set(std::string(couldNotResumeText));
        return;
    }
    recordingClock.set(mic->clock());
}

void AppModel::wireTranscriber() {
    if (didWireRecording.get()) return;
    didWireRecording.set(true);
    if (!transcriber) return;
    // The transcriber calls from its own threads, perhaps after the model
    // has gone: each call becomes a turn of the main thread that looks for
    // the model first.
    const exec::MainExecutor main = runtime_.mainExecutor();
    const std::weak_ptr<const bool> model = alive_;
    transcriber->setCallbacks(
        [this, main, model](std::string id, std::string text) {
            // The strings are moved into the queued turn because it runs after the transcriber's
            // call may have returned.
            main([this, model, id = std::move(id), text = std::move(text)] {
                if (!model.expired()) receiveTranscript(id, text);
            });
        },
        [this, main, model](bool hold) {
            main([this, model, hold] {
                if (!model.expired()) setSpeechHold(hold);
            });
        });
}

// Drops a transcript whose file has left the composer, and one that is blank after trimming, so
// that a blank result never replaces a transcript already there.
void AppModel::receiveTranscript(const std::string& id, const std::string& text) {
    const auto& pending = pendingFiles.get();
    const auto found = std::ranges::find(pending, id, &ComposerFile::id);
    if (found == pending.end()) return;
    std::string trimmed = text::trimSpacesAndLineEnds(text);
    if (trimmed.empty()) return;
    // The iterator belongs to the read-only view, so the position is carried into modify as an
    // index.
    const auto index = static_cast<std::size_t>(found - pending.begin());
    pendingFiles.modify([&](std::vector<ComposerFile>& all) { all[index].transcript = std::move(trimmed); });
}

// speechHoldsPanel records whether speech took the hold itself, and only then may speech release
// it. If the file panel already holds, a speech hold returns without a mark, and the later release
// leaves holdsPanel true.
void AppModel::setSpeechHold(bool hold) {
    if (hold) {
        if (holdsPanel.get()) return;
        speechHoldsPanel.set(true);
        holdsPanel.set(true);
        return;
    }
    if (!speechHoldsPanel.get()) return;
    speechHoldsPanel.set(false);
    holdsPanel.set(false);
}

}  // namespace vevu
