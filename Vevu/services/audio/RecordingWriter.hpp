// One recording's file: made private (0600, created afresh, never through a
// link) in the recordings folder, and written by an encoder thread of its
// own from the samples the main thread hands it, so that the main thread
// only copies samples and never waits on the encoder while recording.
//
//     RecordingWriter writer(folder, 24'000, 32'000);  // "vevu-<UUID>.m4a"
//     writer.push(samples);                            // from the input
//     if (writer.finish()) read(writer.path());       // complete file
//
// A failure of the encoder (a full disk) ends the thread and deletes the
// file: finish() then answers false. Main thread only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vevu::audio {

class AacFileEncoder;

class RecordingWriter {
public:
    // Creates the file and writes its header. Throws AudioEncodeError, or
    // files::FileError when the file cannot be made; nothing is left then.
    RecordingWriter(const std::filesystem::path& folder, int sampleRate, std::int64_t bitRate);
    // Discards a recording neither finished nor discarded.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

    // Queues a copy of these samples for the encoder. Ignored once the
    // recording is finishing or has failed.
    void push(std::span<const std::int16_t> samples);
    // Lets the encoder write what is queued and close the file, without
    // waiting for it.
    void finishSoon();
    // finishSoon(), then waits for the encoder: true when the file is
    // complete, false when the encoder failed (the file is gone then).
    [[nodiscard]] bool finish();
    // Deletes the file at once, even while the encoder is still writing or
    // closing it, and stops the encoder.
    void discard() noexcept;

    // Whether the encoder has failed; the file is gone or going.
    [[nodiscard]] bool failed() const noexcept { return failed_.load(std::memory_order_acquire); }
    // Samples the encoder has taken: the recording's length so far.
    [[nodiscard]] std::int64_t samplesEncoded() const noexcept {
        return samplesEncoded_.load(std::memory_order_acquire);
    }
    // The file's size now; 0 once it is gone.
    [[nodiscard]] std::int64_t bytesWritten() const noexcept;

private:
    void run();
    void encodeQueued(std::unique_lock<std::mutex>& lock);
    void failAndDelete() noexcept;
    void join() noexcept;

    std::filesystem::path path_;
    int fd_ = -1;
    std::unique_ptr<AacFileEncoder> encoder_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::vector<std::int16_t>> queue_;
    std::size_t queuedSamples_ = 0;
    bool finishing_ = false;
    bool discarding_ = false;

    std::atomic<bool> failed_{false};
    std::atomic<std::int64_t> samplesEncoded_{0};
    bool succeeded_ = false;
    std::thread thread_;
};

}  // namespace vevu::audio
