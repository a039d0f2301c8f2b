/*
 * Settles microphone and speech access from what the platform already reports, and prompts only
 * when that leaves the question undecided. A prompt runs openPrompt(), the question and
 * closePrompt() in that order, and the closing step also runs when the question throws. After
 * asking for the microphone, requestAccess() reads the platform's state again, so that a yes, a
 * refusal and a question that was never settled give different results.
 */
#include "Vevu/services/speech/PermissionFlow.hpp"

#include <chrono>
#include <exception>
#include <string>
#include <utility>

#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/services/speech/PermissionTexts.hpp"

namespace vevu::speech {
namespace {

MicAccess accessOf(MicAccess::Kind kind, std::string diagnosis = {}) { return MicAccess{kind, std::move(diagnosis)}; }

bool grantedNow(PermissionPlatform& platform) {
    return platform.recordPermission() == RecordPermission::granted ||
           platform.captureAuthorization() == CaptureAuthorization::authorized;
}

// One refusal is enough here, but callers test grantedNow() first: with recording granted and
// capture denied, access counts as allowed.
bool refusedNow(PermissionPlatform& platform) {
    const CaptureAuthorization capture = platform.captureAuthorization();
    return platform.recordPermission() == RecordPermission::denied || capture == CaptureAuthorization::restricted ||
           capture == CaptureAuthorization::denied;
}

}  // namespace

async::Task<MicAccess> PermissionFlow::requestAccess() {
    // Comes before the states, because a platform may report them as granted while it has no
    // microphone to use.
    if (std::optional<std::string> problem = platform_.accessProblem()) {
        co_return accessOf(MicAccess::Kind::notAsked, std::move(*problem));
    }
    if (grantedNow(platform_)) co_return accessOf(MicAccess::Kind::allowed);
    if (refusedNow(platform_)) {
        // Settings open only for a refusal found without asking; one given in the prompt below
        // returns `refused` and opens nothing.
        openMicrophoneSettings();
        co_return accessOf(MicAccess::Kind::turnedOff);
    }
    auto ask = [this] { return askMicrophone(); };
    const bool answer = co_await prompt<bool>(texts::askingForMicrophone, ask);
    if (answer || grantedNow(platform_)) co_return accessOf(MicAccess::Kind::allowed);
    if (refusedNow(platform_)) co_return accessOf(MicAccess::Kind::refused);
    // The answer was no, yet neither state shows a grant or a refusal, so the result explains why
    // the question may not have appeared.
    co_return unaskedProblem();
}

async::Task<SpeechAuthorization> PermissionFlow::speechPermission() {
    const SpeechAuthorization status = platform_.speechAuthorization();
    if (status != SpeechAuthorization::notDetermined) co_return status;
    auto ask = [this] { return platform_.askSpeechAuthorization(); };
    const SpeechAuthorization answer = co_await prompt<SpeechAuthorization>(texts::askingToTranscribe, ask);
    co_return answer;
}

// The record permission's question first; when that gives nothing and the
// capture device's question is still open, that one.
async::Task<bool> PermissionFlow::askMicrophone() {
    const bool recordGiven = co_await platform_.askRecordPermission();
    if (recordGiven || grantedNow(platform_)) co_return true;
    if (platform_.recordPermission() == RecordPermission::denied ||
        platform_.captureAuthorization() != CaptureAuthorization::notDetermined) {
        co_return false;
    }
    const bool captureGiven = co_await platform_.askCapturePermission();
    co_return captureGiven;
}

template <class Answer, class Ask>
async::Task<Answer> PermissionFlow::prompt(std::string_view message, Ask ask) {
    co_await openPrompt(message);
    try {
        Answer answer = co_await ask();
        closePrompt();
        co_return answer;
    } catch (...) {
        // A cancelled question also passes through here. closePrompt() has to stay a plain
        // function, since co_await is not allowed in a catch block.
        closePrompt();
        throw;
    }
}

async::Task<> PermissionFlow::openPrompt(std::string_view message) {
    std::optional<WindowFrame> anchor;
    // Read before the panel is hidden, because the permission window takes its place from this
    // frame.
    if (panel_.frame) anchor = panel_.frame();
    if (panel_.suppressFor) panel_.suppressFor(panelSuppressionSeconds);
    if (anchor && panel_.hide) panel_.hide();
    // Must precede waitUntilActive(), which accepts only a regular app and would otherwise wait
    // until its deadline.
    platform_.setActivationPolicy(ActivationPolicy::regular);
    platform_.showPermissionWindow(std::string(message), anchor.value_or(anchorWithoutPanel));
    platform_.activate();
    co_await waitUntilActive();
}

void PermissionFlow::closePrompt() {
    platform_.closePermissionWindow();
    platform_.setActivationPolicy(ActivationPolicy::accessory);
    // The frame is asked for again, as the panel window may have come or gone during the question.
    if (panel_.frame && panel_.frame() && panel_.bringToFront) panel_.bringToFront();
}

async::Task<> PermissionFlow::waitUntilActive() {
    const MonotonicTime deadline =
        clock_.continuousNow() +
        std::chrono::round<MonotonicTime::duration>(std::chrono::duration<double>(activationDeadlineSeconds));
    // Looking every 0.05 s for 1.5 s gives about 30 looks at most. The deadline is not checked
    // during the settling time, so an app that becomes active at 1.4 s is let go at about 1.7 s.
    while (clock_.continuousNow() < deadline) {
        if (!co_await pause(0)) co_return;
        if (platform_.activationPolicy() == ActivationPolicy::regular && platform_.isActive()) {
            (void)co_await pause(activationSettleSeconds);
            co_return;
        }
        if (!co_await pause(activationPollSeconds)) co_return;
    }
}

// Turns a cancellation into false, on which waitUntilActive() returns early instead of throwing.
async::Task<bool> PermissionFlow::pause(double seconds) {
    try {
        co_await clock_.sleep(seconds);
        co_return true;
    } catch (const async::TaskCancelled&) {
        co_return false;
    }
}

void PermissionFlow::openMicrophoneSettings() {
    // The first address that opens ends the search; if none does, the caller is not told.
    for (const std::string_view address : texts::microphoneSettings) {
        if (platform_.openAddress(std::string(address))) return;
    }
}

MicAccess PermissionFlow::unaskedProblem() {
    std::string cause;
    // A background-only build is explanation enough, so the signature is looked at only for other
    // builds.
    if (platform_.isBackgroundOnlyBuild()) {
        cause = texts::backgroundOnlyBuild;
    } else {
        switch (platform_.audioInputEntitlement()) {
            case AudioInputEntitlement::unreadable: cause = texts::signatureUnreadable; break;
            case AudioInputEntitlement::present: cause = texts::entitlementSigned; break;
            case AudioInputEntitlement::missing: cause = texts::entitlementMissing; break;
        }
    }
    return accessOf(MicAccess::Kind::notAsked, std::string(texts::questionNotShown) + cause);
}

}  // namespace vevu::speech
