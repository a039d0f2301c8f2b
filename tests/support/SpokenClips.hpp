// Spoken and silent audio clips made at test time: speech by espeak-ng (its
// US-English voice with the Klatt synthesiser at a fixed speed, so every run
// hears the same clip: of espeak-ng's voices it is the one pocketsphinx's
// English model hears best) and silence written as a 16 kHz mono WAV file.
//
//     if (!fixtures::speakInto(folder / "hello.wav", "hello")) GTEST_SKIP() << "espeak-ng is not installed";
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/ChildProcess.hpp"

namespace vevu::fixtures {

// Writes `text` spoken into the WAV file `file`; false when espeak-ng is
// missing or fails.
inline bool speakInto(const std::filesystem::path& file, const std::string& text) {
    Descriptor readEnd;
    Descriptor writeEnd;
    openPipe(readEnd, writeEnd);
    pid_t child = -1;
    try {
        child = spawnChild({"espeak-ng", "-v", "en-us+klatt2", "-s", "160", "-w", file.string(), "--", text},
                           writeEnd.get(), {.searchPath = true, .quietErrors = true});
    } catch (const std::runtime_error&) {
        return false;
    }
    const std::optional<int> status = waitForExit(child, std::chrono::seconds(60));
    std::error_code missing;
    return status == 0 && std::filesystem::file_size(file, missing) > 44 && !missing;
}

// Writes `seconds` of silence as a 16 kHz mono 16-bit WAV file.
inline void writeSilence(const std::filesystem::path& file, int seconds) {
    constexpr std::uint32_t rate = 16'000;
    const std::uint32_t dataBytes = rate * 2 * static_cast<std::uint32_t>(seconds);
    std::ofstream out(file, std::ios::binary);
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out << "RIFF";
    put(36 + dataBytes, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out << "data";
    put(dataBytes, 4);
    for (std::uint32_t i = 0; i < dataBytes; ++i) out.put(0);
}

}  // namespace vevu::fixtures
