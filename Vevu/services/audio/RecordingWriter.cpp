#include "Vevu/services/audio/RecordingWriter.hpp"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "Vevu/services/audio/AacFileEncoder.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu::audio {

namespace {

// A quarter of a second at the voice rate: the encoder thread wakes for
// this much at a time, and the file's size lags the input by no more than
// this and the encoder's write buffer.
constexpr std::size_t kBatchSamples = 6'000;

}  // namespace

RecordingWriter::RecordingWriter(const std::filesystem::path& folder, int sampleRate, std::int64_t bitRate)
    : path_(folder / ("vevu-" + ids::upperCaseUuidV4() + ".m4a")) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) throw files::FileError("make recording", path_, errno);
    try {
        encoder_ = std::make_unique<AacFileEncoder>(fd_, sampleRate, bitRate);
    } catch (...) {
        ::close(fd_);
        ::unlink(path_.c_str());
        throw;
    }
    thread_ = std::thread([this] { run(); });
}

RecordingWriter::~RecordingWriter() {
    if (thread_.joinable()) discard();
}

void RecordingWriter::push(std::span<const std::int16_t> samples) {
    if (samples.empty() || failed()) return;
    bool batchReady = false;
    {
        const std::lock_guard lock(mutex_);
        if (finishing_ || discarding_) return;
        queue_.emplace_back(samples.begin(), samples.end());
        queuedSamples_ += samples.size();
        batchReady = queuedSamples_ >= kBatchSamples;
    }
    // Waking the thread for every piece the input hands over would cost
    // the main thread more than the copy does.
    if (batchReady) wake_.notify_one();
}

void RecordingWriter::finishSoon() {
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_one();
}

bool RecordingWriter::finish() {
    finishSoon();
    join();
    return succeeded_;
}

void RecordingWriter::discard() noexcept {
    // The encoder writes through its descriptor, never by the path, so the
    // file's data goes with its last descriptor whatever the thread does.
    ::unlink(path_.c_str());
    {
        const std::lock_guard lock(mutex_);
        discarding_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    join();
}

std::int64_t RecordingWriter::bytesWritten() const noexcept {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

void RecordingWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return discarding_ || finishing_ || queuedSamples_ >= kBatchSamples; });
        if (discarding_) break;
        if (!queue_.empty()) {
            encodeQueued(lock);
            if (failed()) break;
            continue;
        }
        // Finishing, and everything queued is encoded.
        lock.unlock();
        try {
            encoder_->finish();
            succeeded_ = true;
        } catch (const AudioEncodeError&) {
            failAndDelete();
        }
        lock.lock();
        break;
    }
    lock.unlock();
    encoder_.reset();
    ::close(fd_);
    fd_ = -1;
}

void RecordingWriter::encodeQueued(std::unique_lock<std::mutex>& lock) {
    std::vector<std::vector<std::int16_t>> batch;
    batch.swap(queue_);
    queuedSamples_ = 0;
    lock.unlock();
    try {
        for (const std::vector<std::int16_t>& samples : batch) {
            encoder_->encode(samples);
            samplesEncoded_.store(encoder_->samplesEncoded(), std::memory_order_release);
        }
    } catch (const AudioEncodeError&) {
        failAndDelete();
    }
    lock.lock();
}

void RecordingWriter::failAndDelete() noexcept {
    // A recording cut short by its encoder is never handed over as a clip.
    ::unlink(path_.c_str());
    failed_.store(true, std::memory_order_release);
}

void RecordingWriter::join() noexcept {
    if (thread_.joinable()) thread_.join();
}

}  // namespace vevu::audio
