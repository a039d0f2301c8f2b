// A widget's request to focus the app's composer: a flag in the shared
// settings that the app takes once. No signal goes with it.
#pragma once

#include <string_view>

#include "storage/SettingsStore.hpp"

namespace vevu::ComposerFocusRequest {

inline constexpr std::string_view defaultsKey = "vevu.focusComposer";

// Stores true under defaultsKey when settings are given.
void mark(SettingsStore* defaults);

// True once per request, as VoiceVevuRequest::consume.
[[nodiscard]] bool consume(SettingsStore* defaults);

}  // namespace vevu::ComposerFocusRequest
