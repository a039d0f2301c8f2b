// The source of a recording's samples, a port: the default audio input
// (QtAudioInput) in the app, a player of prepared samples in tests. It
// delivers signed 16-bit mono samples at the rate it was started with, in
// pieces of any size, and tells when the device went away.
//
//     input.start(24'000, {.frames = [&](auto samples) { ... }, .lost = [&] { ... }});
//     input.suspend();  // no more frames until resume()
//
// Main thread only: the handlers are called there too, never inside
// start(), resume() or stop() (suspend() hands over what was captured
// before it).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace vevu::audio {

// The input could not start: no device, or the device refused the format.
class AudioInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioInput {
public:
    struct Handlers {
        std::function<void(std::span<const std::int16_t> samples)> frames;
        // The device went away or failed; no frames follow.
        std::function<void()> lost;
    };

    virtual ~AudioInput() = default;

    // Why nothing could be recorded now ("No microphone was found."), or
    // none when an input is there to start.
    [[nodiscard]] virtual std::optional<std::string> unavailableReason() const = 0;
    // Starts delivering mono samples at `sampleRate`. Throws AudioInputError.
    virtual void start(int sampleRate, Handlers handlers) = 0;
    // Delivers what was already captured, then no frames until resume().
    virtual void suspend() = 0;
    // Delivers frames again; false when the device refused to go on.
    virtual bool resume() = 0;
    // Ends the input; no handler is called afterwards. Nothing when idle.
    virtual void stop() noexcept = 0;
};

}  // namespace vevu::audio
