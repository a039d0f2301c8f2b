// Voice recording: the encoder's speed and what recording costs the main
// thread, on one minute of a voice-like signal at 24 kHz mono.
//
// BM_EncodeMinute: ours is the minute encoded as AAC at 32 kbit/s into an
// .m4a file and flushed to disk (the recorder's encoder thread, here on the
// calling thread); bare is the same minute written as raw PCM into a file
// and flushed. Both in processor time of the one thread doing the work.
// x_real_time is the minute over ours. Aim: at least 50x real time.
//
// BM_MainThreadPerSecond: ours is the main thread's share of a recording,
// the recorder taking the input's 20 ms pieces for the whole minute (level
// meter, queueing for the encoder thread), in processor time of the main
// thread; bare copies the same pieces into one buffer, the least a hand-off
// can do, at the same pace. Medians of the runs. main_us_per_s is ours per second recorded.
// Aim: under 1,000 us per second. The pieces come at 30 times real time, so
// that the encoder thread keeps up as it does with a real input; stop_ms is
// then the stop (the encoder finishing the last pieces, writing the index,
// flushing the file, which is read back).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Vevu/services/audio/AacFileEncoder.hpp"
#include "Vevu/services/audio/MicRecorder.hpp"
#include "support/FakeAudioInput.hpp"
#include "support/FakeClock.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace {

namespace fs = std::filesystem;
using vevu::bench::setMedianCounters;
using vevu::bench::setRatioCounters;
using vevu::bench::takeTurns;
using vevu::bench::threadSeconds;

constexpr int kRate = 24'000;
constexpr std::size_t kMinute = 60 * kRate;
constexpr std::size_t kPiece = kRate / 50;  // 20 ms

// Voiced sound: a 140 Hz buzz with its overtones, its loudness rising and
// falling like syllables, over a little noise.
const std::vector<std::int16_t>& voiceLikeMinute() {
    static const std::vector<std::int16_t> samples = [] {
        std::vector<std::int16_t> made(kMinute);
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            double voice = 0;
            for (int harmonic = 1; harmonic <= 8; ++harmonic) {
                voice += std::sin(2 * std::numbers::pi * 140 * harmonic * t) / harmonic;
            }
            const double syllables = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
            noise = noise * 1664525U + 1013904223U;
            const double hiss = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 0.05;
            made[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(voice * syllables * 0.3 + hiss, -1.0, 1.0) * 32000));
        }
        return made;
    }();
    return samples;
}

int freshFile(const fs::path& file) {
    fs::remove(file);
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void BM_EncodeMinute(benchmark::State& state) {
    const vevu::fixtures::TempFolder folder("vevu-bench-mic");
    const std::vector<std::int16_t>& minute = voiceLikeMinute();
    double ours = 0;
    double bare = 0;
    auto encode = [&] {
        const int fd = freshFile(folder / "minute.m4a");
        const double start = threadSeconds();
        vevu::audio::AacFileEncoder encoder(fd, kRate, 32'000);
        for (std::size_t at = 0; at < minute.size(); at += kPiece) {
            encoder.encode(std::span(minute).subspan(at, std::min(kPiece, minute.size() - at)));
        }
        encoder.finish();
        ours += threadSeconds() - start;
        ::close(fd);
    };
    auto writeRaw = [&] {
        const int fd = freshFile(folder / "minute.pcm");
        const double start = threadSeconds();
        for (std::size_t at = 0; at < minute.size(); at += kPiece) {
            const std::size_t count = std::min(kPiece, minute.size() - at);
            if (::write(fd, minute.data() + at, count * sizeof(std::int16_t)) < 0) state.SkipWithError("write");
        }
        ::fsync(fd);
        bare += threadSeconds() - start;
        ::close(fd);
    };
    takeTurns(state, writeRaw, encode);
    setRatioCounters(state, ours, bare);
    state.counters["x_real_time"] = 60.0 / (ours / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EncodeMinute)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_MainThreadPerSecond(benchmark::State& state) {
    const vevu::fixtures::TempFolder runtime("vevu-bench-mic");
    const std::vector<std::int16_t>& minute = voiceLikeMinute();
    vevu::fixtures::FakeClock clock;
    auto owned = std::make_unique<vevu::fixtures::FakeAudioInput>();
    vevu::fixtures::FakeAudioInput& input = *owned;
    vevu::audio::MicRecorder mic(std::move(owned), clock, [&] { return runtime.path(); });

    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> stopping;
    std::vector<std::int16_t> handedOn(minute.size());
    constexpr std::size_t kPiecesPerSecond = kRate / kPiece;
    auto record = [&] {
        mic.start();
        // Processor time: the pauses between seconds cost the thread nothing.
        const double start = threadSeconds();
        for (std::size_t at = 0, piece = 0; at < minute.size(); at += kPiece, ++piece) {
            input.deliver(std::span(minute).subspan(at, std::min(kPiece, minute.size() - at)));
            if (piece % kPiecesPerSecond == kPiecesPerSecond - 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
        ours.push_back(threadSeconds() - start);
        const auto stopStart = vevu::bench::Clock::now();
        auto clip = mic.stop();
        stopping.push_back(vevu::bench::secondsSince(stopStart));
        if (!clip) {
            state.SkipWithError("no clip");
            return;
        }
        fs::remove(clip->file);
    };
    auto copy = [&] {
        const double start = threadSeconds();
        for (std::size_t at = 0, piece = 0; at < minute.size(); at += kPiece, ++piece) {
            const std::size_t count = std::min(kPiece, minute.size() - at);
            std::memcpy(handedOn.data() + at, minute.data() + at, count * sizeof(std::int16_t));
            benchmark::DoNotOptimize(handedOn.data());
            if (piece % kPiecesPerSecond == kPiecesPerSecond - 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
        bare.push_back(threadSeconds() - start);
    };
    takeTurns(state, copy, record);
    setMedianCounters(state, ours, bare);
    state.counters["main_us_per_s"] = vevu::bench::median(ours) / 60.0 * 1e6;
    state.counters["stop_ms"] = vevu::bench::median(stopping) * 1e3;
}
BENCHMARK(BM_MainThreadPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace
