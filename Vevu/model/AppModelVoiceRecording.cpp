// Voice recording: the permission flow and the start, the stop that turns
// the clip into a pending recording with its transcript started, the stop
// without keeping anything, the input level and the size watch.
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/CurrentTask.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "capture/VoiceLimits.hpp"

namespace vevu {
namespace voice_recording {

// A refused clip's file goes; a failure to delete it changes nothing.
void deleteRecordingFile(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace voice_recording

async::Task<> AppModel::startRecording() {
    wireTranscriber();
    // Called during a recording, this acts as a stop: the clip goes to the pending files and no
    // new recording starts.
    if (isRecording.get()) {
        (void)stopRecording(true);
        co_return;
    }
    // The panel stays open while the permission flow is in front of it.
    const bool heldBefore = holdsPanel.get();
    holdsPanel.set(true);
    // Without a mic this default stands, so the notAsked case below leaves with couldNotRecordText
    // and mic->start() is not reached on a null pointer.
    MicAccess access{MicAccess::Kind::notAsked, std::string(couldNotRecordText)};
    if (mic) access = co_await mic->requestAccess();
    // Only a hold taken above is released; an earlier one stays.
    if (!heldBefore) holdsPanel.set(false);

    switch (access.kind) {
        case MicAccess::Kind::refused: errorMessage.set(std::string(micRefusedText)); co_return;
        case MicAccess::Kind::turnedOff: errorMessage.set(std::string(micTurnedOffText)); co_return;
        case MicAccess::Kind::notAsked: errorMessage.set(access.diagnosis); co_return;
        case MicAccess::Kind::allowed: break;
    }
    try {
        mic->start();
    } catch (const MicCaptureError&) {
        isRecording.set(false);
        recordingClock.set(std::nullopt);
        errorMessage.set(std::string(couldNotRecordText));
        co_return;
    }
    isRecording.set(true);
    recordingClock.set(mic->clock());
    errorMessage.set(std::nullopt);
    startCeilingWatch();
}

// True means a pending recording was added. keep only decides whether a missing or too short clip
// sets an error text; throwing a recording away is the work of discardRecording.
bool AppModel::stopRecording(bool keep) {
    if (!isRecording.get()) return false;
    wireTranscriber();
    isRecording.set(false);
    recordingClock.set(std::nullopt);
    // The watch may be the caller here and so cancel its own task; after stopRecording returns it
    // waits for nothing more.
    if (const auto& watch = ceilingWatch.get()) watch->cancel();
    ceilingWatch.set(std::nullopt);

    std::optional<RecordedClip> clip = mic ? mic->stop() : std::nullopt;
    if (!clip) {
        if (keep) errorMessage.set(std::string(couldNotRecordText));
        return false;
    }
    return keepRecordedClip(std::move(*clip), keep);
}

bool AppModel::keepRecordedClip(RecordedClip clip, bool keep) {
    if (std::ssize(clip.bytes) < minimumRecordingBytes) {
        voice_recording::deleteRecordingFile(clip.file);
        if (keep) errorMessage.set(std::string(recordingTooShortText));
        return false;
    }
    IncomingAttachment recording{.filename = std::move(clip.filename),
                                 .mimeType = std::string(recordingMimeType),
                                 .bytes = std::move(clip.bytes),
                                 .transcript = std::nullopt,
                                 .durationMs = clip.durationMs};
    // A refusal by addIncomingFiles shows as a list that did not grow; when it grew, its last
    // entry is taken as the new recording.
    const std::size_t before = pendingFiles->size();
    std::vector<IncomingAttachment> added;
    added.push_back(std::move(recording));
    addIncomingFiles(std::move(added), {});
    if (pendingFiles->size() <= before) {
        voice_recording::deleteRecordingFile(clip.file);
        return false;
    }
    const std::string id = pendingFiles->back().id;
    if (!holdsPanel.get()) {
        // Marks that the hold was taken here; a panel held already leaves this flag alone.
        speechHoldsPanel.set(true);
        holdsPanel.set(true);
    }
    // The bytes were moved into the attachment, but the transcriber works from the path, so the
    // file is not deleted on this branch.
    if (transcriber) transcriber->transcribe(id, clip.file);
    return true;
}

void AppModel::discardRecording() {
    isRecording.set(false);
    recordingClock.set(std::nullopt);
    if (const auto& watch = ceilingWatch.get()) watch->cancel();
    ceilingWatch.set(std::nullopt);
    if (mic) mic->cancel();
}

double AppModel::recordingLevel() {
    if (!mic) return 0;
    if (const std::optional<RecordingClock> clock = mic->clock(); clock && clock->isPaused) return 0;
    const std::optional<float> power = mic->averagePower();
    return power ? levelFromPower(*power) : 0;
}

double AppModel::levelFromPower(float decibels) noexcept {
    // Maps -50 to 0 dB onto 0 to 1: -25 gives 25 / 50 = 0.5, -60 gives -0.2 and becomes 0, 5 gives
    // 1.1 and becomes 1. NaN fails both comparisons and would be returned, hence its own test.
    const double level = (static_cast<double>(decibels) + 50.0) / 50.0;
    if (std::isnan(level) || level < 0) return 0;
    return level > 1 ? 1 : level;
}

void AppModel::startCeilingWatch() {
    if (const auto& watch = ceilingWatch.get()) watch->cancel();
    ceilingWatch.set(async::TaskHandle<>(async::spawn(runtime_, watchRecordingCeiling())));
}

// Not a coroutine itself: alive_ is read at the call, while the model exists, and the task then
// owns the weak pointer it tests.
async::Task<> AppModel::watchRecordingCeiling() { return watchRecordingCeiling(alive_); }

async::Task<> AppModel::watchRecordingCeiling(std::weak_ptr<const bool> model) {
    // The task starts on a later turn and sleeps between looks: the model
    // may have gone at any of them.
    while (!model.expired() && !co_await async::isCancelled()) {
        try {
            co_await runtime_.clock().sleep(ceilingPollSeconds);
        } catch (const async::TaskCancelled&) {
            co_return;
        }
        // expired() has to come first: the other operands read members of a model that may be
        // gone.
        if (model.expired() || !isRecording.get() || !mic) co_return;
        // The size is looked at once per sleep, so a clip can pass ceilingBytes by what is written
        // between two looks.
        if (mic->budget(runtime_.clock().nowMillis()).bytesWritten() < VoiceLimits::ceilingBytes) continue;
        if (stopRecording(true)) notice.set(VoiceLimits::stoppedLabel() + std::string(readyToVevuText));
        co_return;
    }
}

}  // namespace vevu
