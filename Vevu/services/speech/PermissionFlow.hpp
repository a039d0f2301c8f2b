// The microphone and speech permission checks: what the system has already
// decided, and, only while a question is still open, the prompt sequence
// that asks it in front of everything: the panel hidden and kept from
// coming back on its own, the app made a regular, active app, a small
// window saying what the system is asking (PermissionWindow), the question,
// and everything put back.
//
//     PermissionFlow flow(platform, runtime.clock());
//     flow.setPanel(hooks);                     // once the shell's panel exists
//     const MicAccess access = co_await flow.requestAccess();
//     const SpeechAuthorization speech = co_await flow.speechPermission();
//
// The production recorder's requestAccess() is this one's; the recording
// transcriber runs speechPermission() first for each clip. Main thread
// only; the flow must outlive the tasks that await it.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/ports/MicCapture.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/services/speech/PermissionPlatform.hpp"

namespace vevu::speech {

// The shell's floating panel as the prompt sequence needs it. The app binds
// these to its panel window and panel controller; every one may be left
// empty (no panel: nothing to hide, suppress or bring back).
struct PanelHooks {
    // The panel window's frame; none while there is no panel window.
    std::function<std::optional<WindowFrame>()> frame;
    // Keeps the panel from being shown again automatically for `seconds`
    // from now.
    std::function<void(double seconds)> suppressFor;
    // Hides the panel.
    std::function<void()> hide;
    // Puts the panel in front, whatever app is active, and gives it the
    // keyboard, whether or not it was visible before.
    std::function<void()> bringToFront;
};

class PermissionFlow {
public:
    // How long the panel stays away after a prompt began.
    static constexpr double panelSuppressionSeconds = 2;
    // How long the prompt waits for the app to become active, how often it
    // looks, and how long it lets an active app settle before asking.
    static constexpr double activationDeadlineSeconds = 1.5;
    static constexpr double activationPollSeconds = 0.05;
    static constexpr double activationSettleSeconds = 0.3;
    // The window's place when there is no panel to stand in for.
    static constexpr WindowFrame anchorWithoutPanel{0, 0, 420, 220};

    PermissionFlow(PermissionPlatform& platform, Clock& clock) : platform_(platform), clock_(clock) {}
    PermissionFlow(const PermissionFlow&) = delete;
    PermissionFlow& operator=(const PermissionFlow&) = delete;

    void setPanel(PanelHooks hooks) { panel_ = std::move(hooks); }

    // Whether the microphone may be used, asking when the question is open.
    async::Task<MicAccess> requestAccess();
    // Speech recognition's authorisation, asking when it is not determined.
    async::Task<SpeechAuthorization> speechPermission();
    // Gives the app a moment to become the active, regular app: returns a
    // short settling time after it is, or at the deadline.
    async::Task<> waitUntilActive();

private:
    async::Task<bool> askMicrophone();
    template <class Answer, class Ask>
    async::Task<Answer> prompt(std::string_view message, Ask ask);
    async::Task<> openPrompt(std::string_view message);
    void closePrompt();
    void openMicrophoneSettings();
    [[nodiscard]] MicAccess unaskedProblem();
    // Sleeps; a cancelled task's sleep ends the wait it is part of.
    async::Task<bool> pause(double seconds);

    PermissionPlatform& platform_;
    Clock& clock_;
    PanelHooks panel_;
};

}  // namespace vevu::speech
