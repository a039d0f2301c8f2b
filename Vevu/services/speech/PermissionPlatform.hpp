// What the microphone and speech permission checks read and ask of the
// system, a port. The checks are shaped for desktops that ask the user
// before an app may record or transcribe; this desktop asks nothing, so its
// form (DesktopPermissionPlatform) answers from the audio inputs it finds
// and never leaves a question open. Tests script a fake that does.
//
// Main thread only; the asks are awaited inside a task.
#pragma once

#include <optional>
#include <string>

#include "Vevu/model/runtime/Task.hpp"

namespace vevu::speech {

// The app's record permission.
enum class RecordPermission { undetermined, denied, granted };
// The audio capture device's authorisation.
enum class CaptureAuthorization { notDetermined, restricted, denied, authorized };
// Speech recognition's authorisation.
enum class SpeechAuthorization { notDetermined, denied, restricted, authorized };
// Whether the app's signature lets it record.
enum class AudioInputEntitlement { present, missing, unreadable };
// Regular apps have windows of their own in the switcher; accessory apps
// live behind the panel and the tray.
enum class ActivationPolicy { regular, accessory };

// A window's frame in logical pixels.
struct WindowFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

class PermissionPlatform {
public:
    virtual ~PermissionPlatform() = default;

    // Why nobody can be asked for the microphone at all (a build without
    // the text the question shows; no audio input); none when someone can.
    [[nodiscard]] virtual std::optional<std::string> accessProblem() = 0;

    [[nodiscard]] virtual RecordPermission recordPermission() = 0;
    [[nodiscard]] virtual CaptureAuthorization captureAuthorization() = 0;
    [[nodiscard]] virtual SpeechAuthorization speechAuthorization() = 0;
    // The questions; each answers once the user has.
    virtual async::Task<bool> askRecordPermission() = 0;
    virtual async::Task<bool> askCapturePermission() = 0;
    virtual async::Task<SpeechAuthorization> askSpeechAuthorization() = 0;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    [[nodiscard]] virtual ActivationPolicy activationPolicy() = 0;
    // Brings the app to the front, ahead of other apps.
    virtual void activate() = 0;
    [[nodiscard]] virtual bool isActive() = 0;

    // Shows the permission window (PermissionWindow.hpp) with `message`
    // over `anchor`, as the key window in front; closes it again.
    virtual void showPermissionWindow(const std::string& message, WindowFrame anchor) = 0;
    virtual void closePermissionWindow() = 0;

    // Opens a settings page by its address; false when it cannot.
    virtual bool openAddress(const std::string& address) = 0;
    // What explains a question the system never showed.
    [[nodiscard]] virtual bool isBackgroundOnlyBuild() = 0;
    [[nodiscard]] virtual AudioInputEntitlement audioInputEntitlement() = 0;
};

}  // namespace vevu::speech
