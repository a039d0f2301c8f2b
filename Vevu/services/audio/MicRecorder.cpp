/*
 * Runs one recording at a time: start() opens a writer in the private folder and then the input,
 * whose handlers feed the meter and the writer until stop() hands over the file or cancel()
 * discards it. A lost device or a failed writer only marks the recording as ended, and it stays
 * until one of those two settles it. A null recording_ means idle; takeFrames() and endInput()
 * count on the handlers having checked it.
 */
#include "Vevu/services/audio/MicRecorder.hpp"

#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/services/audio/AacFileEncoder.hpp"
#include "Vevu/services/audio/RecordingWriter.hpp"
#include "capture/VoiceLimits.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::audio {

namespace {

constexpr int kSampleRate = static_cast<int>(VoiceLimits::sampleRate);

void deleteFile(const std::filesystem::path& file) noexcept {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace

struct MicRecorder::Recording {
    Recording(std::unique_ptr<RecordingWriter> file, double startedAt, std::uint64_t number)
        : writer(std::move(file)), clock(startedAt), id(number) {}

    std::unique_ptr<RecordingWriter> writer;
    RecordingClock clock;
    LevelMeter meter;
    std::uint64_t id;
    bool inputEnded = false;  // the device went away or the encoder failed
};

MicRecorder::MicRecorder(std::unique_ptr<AudioInput> input, const Clock& clock, RuntimeFolder runtimeFolder)
    : input_(std::move(input)), clock_(clock), runtimeFolder_(std::move(runtimeFolder)) {
    // This removes the whole folder, so making a second recorder during a recording would take
    // away the first one's file.
    sweepAudioFolder(runtimeFolder_, folderName);
}

MicRecorder::~MicRecorder() { cancel(); }

async::Task<MicAccess> MicRecorder::requestAccess() {
    if (accessCheck_) {
        async::Task<MicAccess> asked = accessCheck_();
        co_return co_await std::move(asked);
    }
    // No desktop prompt stands between the app and the input: what decides
    // is whether there is an input to record from.
    if (std::optional<std::string> reason = input_->unavailableReason()) {
        co_return MicAccess{MicAccess::Kind::notAsked, std::move(*reason)};
    }
    co_return MicAccess{MicAccess::Kind::allowed, {}};
}

void MicRecorder::start() {
    // Starting over a running recording discards it; its samples are not handed over.
    if (recording_) cancel();
    const std::uint64_t id = ++lastRecordingId_;
    try {
        const std::filesystem::path folder = readyAudioFolder(runtimeFolder_, folderName);
        auto writer = std::make_unique<RecordingWriter>(folder, kSampleRate, VoiceLimits::bitRate);
        // recording_ is set only once the folder and the writer are ready, so a throw up to here
        // leaves the recorder idle.
        recording_ = std::make_unique<Recording>(std::move(writer), clock_.nowMillis(), id);
    } catch (const AudioFolderError& error) {
        throw MicCaptureError(error.what());
    } catch (const AudioEncodeError& error) {
        throw MicCaptureError(error.what());
    } catch (const files::FileError& error) {
        throw MicCaptureError(error.what());
    }
    AudioInput::Handlers handlers{
        .frames =
            [this, id](std::span<const std::int16_t> samples) {
                // If handlers made for recording 1 are called once recording 2 runs, 1 does not
                // equal 2 and the samples are dropped instead of landing in the wrong file.
                if (recording_ && recording_->id == id) takeFrames(samples);
            },
        .lost =
            [this, id] {
                if (recording_ && recording_->id == id) endInput();
            },
    };
    try {
        input_->start(kSampleRate, std::move(handlers));
    } catch (const AudioInputError& error) {
        // The writer exists before the input starts, so a refused input has to undo it for the
        // recorder to be idle again.
        recording_->writer->discard();
        recording_.reset();
        throw MicCaptureError(error.what());
    }
}

void MicRecorder::pause() {
    if (!recording_ || recording_->clock.isPaused) return;
    // Suspending comes before pausing the clock: suspend() still delivers what was captured, and
    // takeFrames() would drop it if the clock were already paused.
    if (!recording_->inputEnded) input_->suspend();
    recording_->clock.pause(clock_.nowMillis());
}

bool MicRecorder::resume() {
    if (!recording_ || !recording_->clock.isPaused || recording_->inputEnded) return false;
    // The input goes first, so when it refuses, the clock stays paused and the recording can still
    // be stopped or resumed later.
    if (!input_->resume()) return false;
    recording_->clock.resume(clock_.nowMillis());
    return true;
}

std::optional<RecordedClip> MicRecorder::stop() {
    if (!recording_) return std::nullopt;
    // Read before the input and the writer are shut down, so the time that takes does not count as
    // recorded.
    const double now = clock_.nowMillis();
    const double elapsed = recording_->clock.elapsed(now);
    if (!recording_->inputEnded) input_->stop();
    // Moving the recording out makes the recorder idle on each return path below, including the
    // failing ones.
    const std::unique_ptr<Recording> recording = std::move(recording_);
    // What is still queued is a fraction of a second of samples.
    if (!recording->writer->finish()) return std::nullopt;
    const std::filesystem::path& file = recording->writer->path();

    std::string contents;
    try {
        contents = files::readFile(file);
    } catch (const files::FileError&) {
        // With no clip returned, nobody would take over the file, so it is deleted here.
        deleteFile(file);
        return std::nullopt;
    }
    const double encoded = static_cast<double>(recording->writer->samplesEncoded()) / VoiceLimits::sampleRate;
    // 48,000 samples at 24,000 Hz give 2 seconds, thus 2000 ms; the clock's elapsed time stands in
    // only when no samples were counted.
    const double seconds = encoded > 0 ? encoded : elapsed;
    return RecordedClip{.file = file,
                        .bytes = std::vector<std::uint8_t>(contents.begin(), contents.end()),
                        .durationMs = seconds * 1000.0,
                        .filename = clipName(now)};
}

void MicRecorder::cancel() {
    if (!recording_) return;
    // The input stops before the writer is discarded so that no more samples arrive for it; after
    // endInput() it has already stopped.
    if (!recording_->inputEnded) input_->stop();
    recording_->writer->discard();
    recording_.reset();
}

std::optional<RecordingClock> MicRecorder::clock() const {
    if (!recording_) return std::nullopt;
    return recording_->clock;
}

std::optional<float> MicRecorder::averagePower() {
    if (!recording_) return std::nullopt;
    // While paused this keeps giving the last full window's level, as takeFrames() passes nothing
    // to the meter.
    return recording_->meter.averagePower();
}

VoiceBudget MicRecorder::budget(double now) const {
    if (!recording_) return VoiceBudget(0, 0);
    return VoiceBudget(recording_->writer->bytesWritten(), recording_->clock.elapsed(now));
}

std::string MicRecorder::clipName(double ms) {
    const std::optional<time::DateComponents> local = time::Calendar::current().components(ms);
    // A time the calendar cannot split still yields a name, made from default components.
    const time::DateComponents at = local.value_or(time::DateComponents{});
    char name[64];
    std::snprintf(name, sizeof name, "recording-%04d-%02d-%02dT%02d-%02d-%02d.m4a", at.year, at.month, at.day, at.hour,
                  at.minute, at.second);
    return name;
}

void MicRecorder::takeFrames(std::span<const std::int16_t> samples) {
    Recording& recording = *recording_;
    if (recording.clock.isPaused || recording.inputEnded) return;
    // A writer failure is noticed when the next piece of samples arrives; that piece is dropped
    // and the recording ends.
    if (recording.writer->failed()) {
        endInput();
        return;
    }
    recording.meter.add(samples);
    recording.writer->push(samples);
}

void MicRecorder::endInput() {
    Recording& recording = *recording_;
    if (recording.inputEnded) return;
    // Set before the rest so that a repeated call returns early, stop() and cancel() leave the
    // input alone, and resume() refuses to restart the clock.
    recording.inputEnded = true;
    input_->stop();
    recording.clock.pause(clock_.nowMillis());
    recording.writer->finishSoon();
}

}  // namespace vevu::audio
