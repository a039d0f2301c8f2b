// The permission checks on this desktop. Nothing here asks the user before
// an app records or transcribes: the microphone may be used whenever an
// audio input exists, and speech recognition is always allowed (it never
// leaves the computer). So the checks decide at once and no prompt is
// shown; with no audio input at all the answer says "No microphone was
// found." instead of a recording that fails. The activation policy is kept
// as state only: there is no such thing to switch here.
#pragma once

#include <functional>
#include <memory>

#include "Vevu/services/speech/PermissionPlatform.hpp"
#include "Vevu/services/speech/PermissionWindow.hpp"

namespace vevu::speech {

class DesktopPermissionPlatform final : public PermissionPlatform {
public:
    // Whether the system has an audio input; Qt Multimedia's list by
    // default.
    using InputProbe = std::function<bool()>;

    explicit DesktopPermissionPlatform(InputProbe hasAudioInput = systemHasAudioInput);
    ~DesktopPermissionPlatform() override;

    [[nodiscard]] static bool systemHasAudioInput();

    [[nodiscard]] std::optional<std::string> accessProblem() override;
    [[nodiscard]] RecordPermission recordPermission() override { return RecordPermission::granted; }
    [[nodiscard]] CaptureAuthorization captureAuthorization() override { return CaptureAuthorization::authorized; }
    [[nodiscard]] SpeechAuthorization speechAuthorization() override { return SpeechAuthorization::authorized; }
    async::Task<bool> askRecordPermission() override;
    async::Task<bool> askCapturePermission() override;
    async::Task<SpeechAuthorization> askSpeechAuthorization() override;

    void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
    [[nodiscard]] ActivationPolicy activationPolicy() override { return policy_; }
    void activate() override;
    [[nodiscard]] bool isActive() override;

    void showPermissionWindow(const std::string& message, WindowFrame anchor) override;
    void closePermissionWindow() override;

    // No settings page decides about the microphone here.
    bool openAddress(const std::string&) override { return false; }
    [[nodiscard]] bool isBackgroundOnlyBuild() override { return false; }
    // Nothing is signed here, and nothing needs to be.
    [[nodiscard]] AudioInputEntitlement audioInputEntitlement() override { return AudioInputEntitlement::present; }

private:
    InputProbe hasAudioInput_;
    ActivationPolicy policy_ = ActivationPolicy::accessory;
    std::unique_ptr<PermissionWindow> window_;
};

}  // namespace vevu::speech
