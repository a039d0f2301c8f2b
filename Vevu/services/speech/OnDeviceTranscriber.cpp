/*
 * Takes a clip through two stages: transcribe() spawns a task that waits for the speech
 * permission, then afterPermission() passes the clip to recognize(), which starts the engine and
 * files its task and path under the id. Engine results are posted to the main executor and arrive
 * in handleResult(), where the final one leads to finish(). A clip can be called off in either
 * stage: cancelled_ and generation_ are checked when the permission step ends, and forget() stops
 * a recognition that is already running.
 */
#include "Vevu/services/speech/OnDeviceTranscriber.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "Vevu/model/runtime/TaskCancelled.hpp"

namespace vevu::speech {
namespace {

// The keys are a copy in the map's order, which lets cancelAll() erase entries while it walks
// them.
template <class Map>
std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

}  // namespace

OnDeviceTranscriber::OnDeviceTranscriber(async::Runtime& runtime, PermissionFlow& permissions,
                                         std::unique_ptr<SpeechRecognizer> recognizer, std::shared_ptr<ClipFiles> files,
                                         LocaleSource locale)
    : runtime_(runtime),
      permissions_(permissions),
      recognizer_(std::move(recognizer)),
      clipFiles_(std::move(files)),
      locale_(std::move(locale)),
      anchor_(std::make_shared<Anchor>(Anchor{this})) {}

OnDeviceTranscriber::~OnDeviceTranscriber() {
    // Results already posted find no transcriber; the transcriptions still
    // asking delete their files when the question ends.
    anchor_.reset();
    for (const async::TaskHandle<>& waiting : waiting_) waiting.cancel();
    for (const auto& [id, recognition] : tasks_) recognition->cancel();
    tasks_.clear();
    for (const auto& [id, file] : files_) clipFiles_->remove(file);
    files_.clear();
}

void OnDeviceTranscriber::setCallbacks(TranscriptCallback transcript, HoldCallback hold) {
    if (transcript) onTranscript_ = std::move(transcript);
    if (hold) onHold_ = std::move(hold);
}

void OnDeviceTranscriber::transcribe(const std::string& id, const std::filesystem::path& file) {
    // An id cancelled earlier starts afresh; left in the set, its new clip would be dropped after
    // the permission step.
    cancelled_.erase(id);
    // Lets afterPermission() notice a cancelAll() made meanwhile: noted at 0, the clip finds
    // generation_ at 1 and is dropped.
    const std::uint64_t noted = generation_;
    onHold_(true);
    // Finished handles are cleared here, or the list would grow with each clip.
    std::erase_if(waiting_, [](const async::TaskHandle<>& handle) { return handle.done(); });
    waiting_.emplace_back(async::spawn(runtime_, transcription(anchor_, clipFiles_, permissions_, id, file, noted)));
}

// Holds nothing of the transcriber but its weak anchor: the task starts on
// a later turn and waits for the question, and the transcriber may be gone
// by then.
async::Task<> OnDeviceTranscriber::transcription(std::weak_ptr<Anchor> self, std::shared_ptr<ClipFiles> files,
                                                 PermissionFlow& permissions, std::string id,
                                                 std::filesystem::path file, std::uint64_t noted) {
    SpeechAuthorization status = SpeechAuthorization::denied;
    try {
        status = co_await permissions.speechPermission();
    } catch (const async::TaskCancelled&) {
        files->remove(file);
        co_return;
    } catch (const std::exception&) {
        // Any other failure counts as a refusal, so that afterPermission() still runs, ends the
        // hold and deletes the file.
        status = SpeechAuthorization::denied;
    }
    const std::shared_ptr<Anchor> anchor = self.lock();
    if (!anchor) {
        files->remove(file);
        co_return;
    }
    anchor->transcriber->afterPermission(id, file, noted, status);
}

void OnDeviceTranscriber::afterPermission(const std::string& id, const std::filesystem::path& file, std::uint64_t noted,
                                          SpeechAuthorization status) {
    // The hold covers the permission step alone and ends whatever the answer was.
    onHold_(false);
    // A clip in its permission step is in neither tasks_ nor files_, so cancelAll() cannot name
    // it; the changed generation reveals it here.
    if (generation_ != noted || cancelled_.contains(id) || status != SpeechAuthorization::authorized) {
        clipFiles_->remove(file);
        return;
    }
    recognize(id, file);
}

void OnDeviceTranscriber::recognize(const std::string& id, const std::filesystem::path& file) {
    if (!recognizer_ || !recognizer_->available(locale_ ? locale_() : std::string())) {
        clipFiles_->remove(file);
        return;
    }
    // The same id transcribed twice without a cancel: the older run gives
    // way, so that its file is not left behind.
    forget(id);
    // Filed before the engine starts, so that finish() finds the path to delete if start() throws.
    files_[id] = file;
    // The anchor is locked inside the posted turn, so the check and the use of the transcriber
    // happen together on the main thread.
    auto onResult = [weak = std::weak_ptr<Anchor>(anchor_), main = runtime_.mainExecutor(), id](std::string text,
                                                                                                bool isFinal) {
        main([weak, id, text = std::move(text), isFinal] {
            if (const std::shared_ptr<Anchor> anchor = weak.lock())
                anchor->transcriber->handleResult(id, text, isFinal);
        });
    };
    try {
        tasks_[id] = recognizer_->start(file, std::move(onResult));
    } catch (const std::exception&) {
        finish(id);
    }
}

void OnDeviceTranscriber::handleResult(const std::string& id, const std::string& text, bool isFinal) {
    // A result posted before cancel() can still arrive after it.
    if (cancelled_.contains(id)) return;
    // An empty final text reports nothing but still ends the clip. If the callback cancels this
    // clip, finish() finds nothing left to delete.
    if (!text.empty()) onTranscript_(id, text);
    if (isFinal) finish(id);
}

// Unlike forget(), drops the recognition without cancelling it: it has delivered its final result
// or never started.
void OnDeviceTranscriber::finish(const std::string& id) {
    tasks_.erase(id);
    if (const auto found = files_.find(id); found != files_.end()) {
        clipFiles_->remove(found->second);
        files_.erase(found);
    }
}

void OnDeviceTranscriber::cancel(const std::string& id) {
    // Recorded even when nothing runs under the id, since a clip still waiting for permission is
    // stopped only by this entry.
    cancelled_.insert(id);
    forget(id);
}

void OnDeviceTranscriber::forget(const std::string& id) {
    if (const auto task = tasks_.find(id); task != tasks_.end()) {
        task->second->cancel();
        tasks_.erase(task);
    }
    if (const auto found = files_.find(id); found != files_.end()) {
        clipFiles_->remove(found->second);
        files_.erase(found);
    }
}

void OnDeviceTranscriber::cancelAll() {
    ++generation_;
    // The ids of both maps are merged, and sorted because unique() removes only neighbouring
    // repeats: a, b and a, b become a, a, b, b, then a, b.
    std::vector<std::string> ids = keysOf(tasks_);
    std::ranges::copy(keysOf(files_), std::back_inserter(ids));
    std::ranges::sort(ids);
    const auto [first, last] = std::ranges::unique(ids);
    ids.erase(first, last);
    for (const std::string& id : ids) cancel(id);
}

std::vector<std::string> OnDeviceTranscriber::taskIds() const { return keysOf(tasks_); }

std::vector<std::string> OnDeviceTranscriber::fileIds() const { return keysOf(files_); }

}  // namespace vevu::speech
