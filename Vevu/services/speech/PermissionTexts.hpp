// The permission checks' texts, in one place. Those that name another
// system's tools belong to the paths where a question stays open, which
// this desktop never takes (DesktopPermissionPlatform answers at once).
#pragma once

#include <array>
#include <string_view>

namespace vevu::speech::texts {

inline constexpr std::string_view askingForMicrophone = "macOS is asking for the microphone.";
inline constexpr std::string_view askingToTranscribe = "macOS is asking to transcribe on this Mac.";
inline constexpr std::string_view noMicrophone = "No microphone was found.";

inline constexpr std::string_view questionNotShown = "macOS did not show the microphone question. ";
inline constexpr std::string_view backgroundOnlyBuild = "This build is still background-only.";
inline constexpr std::string_view signatureUnreadable = "The app signature could not be read.";
inline constexpr std::string_view entitlementSigned =
    "The microphone entitlement is signed. Quit the Xcode run and open the built Vevu app, then try the mic again.";
inline constexpr std::string_view entitlementMissing =
    "The microphone entitlement is not in this app's signature. Quit Xcode, delete "
    "~/Library/Developer/Xcode/DerivedData/Vevu-*, then build again.";

// The microphone's settings page, the current address first, then the
// older form of the same page.
inline constexpr std::array<std::string_view, 2> microphoneSettings = {
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_Microphone",
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone",
};

}  // namespace vevu::speech::texts
