// Which speech recogniser runs next on a recording, once the platform's
// recogniser has had its turn.
#pragma once

#include <optional>
#include <string_view>

namespace vevu {

enum class TranscriptionRoute {
    appleSpeech,    // the platform's speech recogniser
    onDeviceModel,  // the speech model that runs inside the app
};

// The case's name: "appleSpeech" or "onDeviceModel".
[[nodiscard]] std::string_view rawValue(TranscriptionRoute route) noexcept;
// The case with exactly that raw value; nothing for any other text.
[[nodiscard]] std::optional<TranscriptionRoute> transcriptionRouteFromRawValue(std::string_view raw) noexcept;

namespace TranscriptionPlanner {

// The app's own model when it is ready and the platform's recogniser failed
// or heard nothing (its text blank of spaces and line ends); nothing when no
// further recognition is needed or possible. Never the platform's
// recogniser, which has already run.
[[nodiscard]] std::optional<TranscriptionRoute> next(std::string_view appleText, bool appleFailed, bool modelReady);

}  // namespace TranscriptionPlanner

}  // namespace vevu
