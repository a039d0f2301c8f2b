// The speech service's ports as its tests script them: a recognizer whose
// results the test hands over (from any thread, as the engine's thread
// would), clip files that count their deletions, and a permission platform
// whose questions stay open until the test answers them.
#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/runtime/Reply.hpp"
#include "Vevu/services/speech/ClipFiles.hpp"
#include "Vevu/services/speech/PermissionPlatform.hpp"
#include "Vevu/services/speech/SpeechRecognizer.hpp"

namespace vevu::fixtures::speech {

using namespace vevu::speech;

class FakeRecognizer final : public SpeechRecognizer {
public:
    struct Run {
        std::filesystem::path file;
        ResultHandler report;
        // Shared with the handle, so the count stays readable after the code under test destroys
        // its recognition.
        std::shared_ptr<std::atomic<int>> cancels = std::make_shared<std::atomic<int>>(0);
    };

    std::string locale = "en";  // the one language it recognises
    bool startFails = false;
    std::vector<Run> runs;

    // A prefix match: "en" accepts "en" and "en-US" but not "de-DE", and an empty locale accepts
    // everything.
    [[nodiscard]] bool available(const std::string& asked) const override { return asked.starts_with(locale); }
    [[nodiscard]] std::unique_ptr<Recognition> start(const std::filesystem::path& file,
                                                     ResultHandler onResult) override {
        // Throws before anything is recorded, so a failed start leaves no run and its handler is
        // never kept.
        if (startFails) throw std::runtime_error("the engine did not start");
        // Growing the vector can move earlier runs, so a reference to a run doesn't survive the
        // next start; an index does.
        runs.push_back({file, std::move(onResult)});
        return std::make_unique<Handle>(runs.back().cancels);
    }

private:
    class Handle final : public Recognition {
    public:
        explicit Handle(std::shared_ptr<std::atomic<int>> cancels) : cancels_(std::move(cancels)) {}
        // Only counts, and repeated calls add up. The run's handler stays callable, so a test can
        // deliver a result after the cancel.
        void cancel() override { ++*cancels_; }

    private:
        std::shared_ptr<std::atomic<int>> cancels_;
    };
};

class CountingClipFiles final : public ClipFiles {
public:
    // Touches no disk: the first deletion of a path creates its entry at zero and raises it to
    // one.
    void remove(const std::filesystem::path& file) noexcept override {
        const std::lock_guard lock(mutex_);
        ++deletions_[file];
    }
    [[nodiscard]] int deletionsOf(const std::filesystem::path& file) const {
        const std::lock_guard lock(mutex_);
        // Looks up without inserting, so a path that was never deleted reads as zero. Paths
        // compare as spelled.
        const auto found = deletions_.find(file);
        return found == deletions_.end() ? 0 : found->second;
    }
    [[nodiscard]] int total() const {
        const std::lock_guard lock(mutex_);
        int sum = 0;
        // Sums repeats too: one file deleted twice and another once give 3.
        for (const auto& entry : deletions_) sum += entry.second;
        return sum;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::filesystem::path, int> deletions_;
};

// A platform that asks: its states are the test's, each question stays open
// until the test answers it, and what it shows is recorded in order.
class FakePermissionPlatform final : public PermissionPlatform {
public:
    std::optional<std::string> problem;
    RecordPermission record = RecordPermission::undetermined;
    CaptureAuthorization capture = CaptureAuthorization::notDetermined;
    SpeechAuthorization speech = SpeechAuthorization::notDetermined;
    // What the answers to the questions set the states to.
    std::function<void()> onRecordAsked;
    std::function<void()> onCaptureAsked;
    // The record and capture questions finish with these flags at once. Answering does not change
    // the states above; a hook has to do that, and since it runs first it may set the flag as
    // well.
    bool recordAnswer = false;
    bool captureAnswer = false;
    // The speech question waits for the test when none is set.
    std::optional<SpeechAuthorization> speechAnswer;
    // Empty until a speech question is left waiting, and replaced by the next one that waits.
    std::function<void(SpeechAuthorization)> answerSpeech;
    bool becomesActive = true;  // whether activate() makes the app active
    bool backgroundOnly = false;
    AudioInputEntitlement entitlement = AudioInputEntitlement::missing;
    std::vector<std::string> openableAddresses;

    std::vector<std::string> events;  // what was done, in order
    std::vector<std::pair<std::string, WindowFrame>> windows;
    std::vector<std::string> openedAddresses;
    bool windowOpen = false;
    bool active = false;
    ActivationPolicy policy = ActivationPolicy::accessory;

    [[nodiscard]] std::optional<std::string> accessProblem() override { return problem; }
    [[nodiscard]] RecordPermission recordPermission() override { return record; }
    [[nodiscard]] CaptureAuthorization captureAuthorization() override { return capture; }
    [[nodiscard]] SpeechAuthorization speechAuthorization() override { return speech; }
    async::Task<bool> askRecordPermission() override {
        // Notes whether the window was open and the app active at the moment of asking: showing
        // the window and activating first gives "ask record in front".
        events.push_back(std::string("ask record") + (windowOpen && isActive() ? " in front" : ""));
        if (onRecordAsked) onRecordAsked();
        co_return recordAnswer;
    }
    async::Task<bool> askCapturePermission() override {
        events.push_back("ask capture");
        if (onCaptureAsked) onCaptureAsked();
        co_return captureAnswer;
    }
    async::Task<SpeechAuthorization> askSpeechAuthorization() override {
        events.push_back("ask speech");
        // Read once, when the question is asked; setting it later does not answer a question
        // already open.
        if (speechAnswer) co_return *speechAnswer;
        // Keeps the callback that resumes the question, and captures this, so the platform must
        // outlive the wait.
        auto wait = [this](std::function<void(SpeechAuthorization)> answer) { answerSpeech = std::move(answer); };
        const SpeechAuthorization answer = co_await async::reply<SpeechAuthorization>(wait);
        co_return answer;
    }
    void setActivationPolicy(ActivationPolicy value) override {
        policy = value;
        events.push_back(value == ActivationPolicy::regular ? "regular" : "accessory");
        // Becoming an accessory also takes the app out of front; becoming regular does not bring
        // it there, which takes activate().
        if (value == ActivationPolicy::accessory) active = false;
    }
    [[nodiscard]] ActivationPolicy activationPolicy() override { return policy; }
    void activate() override {
        events.push_back("activate");
        // When refused, the event is still logged and the active state stays as it was.
        if (becomesActive) active = true;
    }
    [[nodiscard]] bool isActive() override { return active; }
    void showPermissionWindow(const std::string& message, WindowFrame anchor) override {
        events.push_back("show window");
        windows.emplace_back(message, anchor);
        windowOpen = true;
    }
    void closePermissionWindow() override {
        events.push_back("close window");
        windowOpen = false;
    }
    bool openAddress(const std::string& address) override {
        // Recorded before the match, so refused addresses are listed too.
        openedAddresses.push_back(address);
        return std::ranges::find(openableAddresses, address) != openableAddresses.end();
    }
    [[nodiscard]] bool isBackgroundOnlyBuild() override { return backgroundOnly; }
    [[nodiscard]] AudioInputEntitlement audioInputEntitlement() override { return entitlement; }
};

}  // namespace vevu::fixtures::speech
