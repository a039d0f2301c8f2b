// The fixed settings and size limits of every voice recording.
#pragma once

#include <cstdint>
#include <string>

namespace vevu::VoiceLimits {

inline constexpr std::int64_t bitRate = 32'000;         // encoder, bits per second
inline constexpr double sampleRate = 24'000.0;          // Hz
inline constexpr std::int64_t maxBytes = 31'457'280;    // 30 MiB: the cap of one recording file
inline constexpr std::int64_t headroomBytes = 131'072;  // kept free below the cap
// A recording is stopped once the recorder has written this much.
inline constexpr std::int64_t ceilingBytes = maxBytes - headroomBytes;
// What the encoder fills per second (4,000 at 32 kbit/s).
inline constexpr std::int64_t bytesPerSecond = bitRate / 8;

// The cap as shown to the user: "30 MB".
[[nodiscard]] std::string limitLabel();
// The notice after a recording hit the cap: "Stopped at the 30 MB limit".
[[nodiscard]] std::string stoppedLabel();

}  // namespace vevu::VoiceLimits
