// The transcription of a voice note on this computer: pocketsphinx over a
// 30-second spoken clip (decoding, resampling to 16 kHz mono, loading the
// English model and recognising), against decoding and resampling the same
// clip alone, the floor of any engine fed from the file. Reported: the
// real-time factor of each (seconds of work per second of audio) and the
// time from the start to the first partial result.
//
// Aim: faster than real time on one core (factor below 1), the first
// partial within a second (with the model loaded, as the app's engine has
// it). Run pinned to one core for the one-core figure:
//     taskset -c 2 build/bench/bench/bench_Transcribe
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/services/speech/ClipDecoder.hpp"
#include "Vevu/services/speech/PocketSphinxRecognizer.hpp"
#include "support/SpokenClips.hpp"
#include "support/TempFolder.hpp"

namespace vevu::speech {
namespace {

using Seconds = std::chrono::duration<double>;

// About thirty seconds of a voice note, spoken once for the whole run.
class SpokenNote {
public:
    SpokenNote() {
        const std::string text =
            "remind me to call the dentist tomorrow morning about moving my appointment to next week. "
            "then buy milk, bread, eggs and coffee on the way home, and pick up the dry cleaning before six. "
            "for the project, send the report to anna by friday and ask tom whether the budget numbers "
            "are final. book a table for four on saturday evening, somewhere quiet near the river. "
            "and do not forget to water the plants and to pay the electricity bill before the end of the month.";
        ready_ = fixtures::speakInto(file(), text);
        if (ready_) seconds_ = measureSeconds();
    }
    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] std::filesystem::path file() const { return folder_.path() / "note.wav"; }
    [[nodiscard]] double seconds() const { return seconds_; }

private:
    double measureSeconds() const {
        ClipDecoder decoder(file());
        std::vector<std::int16_t> samples;
        while (decoder.decodeMore(samples)) {}
        return static_cast<double>(samples.size()) / ClipDecoder::sampleRate;
    }

    fixtures::TempFolder folder_{"vevu-bench-speech"};
    bool ready_ = false;
    double seconds_ = 0;
};

const SpokenNote& note() {
    static const SpokenNote spoken;
    return spoken;
}

bool skipWithoutClip(benchmark::State& state) {
    if (!note().ready()) state.SkipWithError("espeak-ng is not installed");
    if (!SphinxModel::installedEnglish().isInstalled()) state.SkipWithError("the English model is not installed");
    return !note().ready() || !SphinxModel::installedEnglish().isInstalled();
}

void BM_DecodeAndResample(benchmark::State& state) {
    if (skipWithoutClip(state)) return;
    Seconds total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ClipDecoder decoder(note().file());
        std::vector<std::int16_t> samples;
        while (decoder.decodeMore(samples)) {}
        benchmark::DoNotOptimize(samples.data());
        total += std::chrono::steady_clock::now() - start;
    }
    state.counters["realTimeFactor"] = total.count() / static_cast<double>(state.iterations()) / note().seconds();
    state.counters["audioSeconds"] = note().seconds();
}

// One recognition, timed from its start to its first partial and its end.
struct Timings {
    Seconds firstPartial{};
    Seconds total{};
};

Timings recognizeOnce(PocketSphinxRecognizer& engine) {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<Seconds> firstPartial;
    bool finished = false;
    const auto start = std::chrono::steady_clock::now();
    auto onResult = [&](const std::string&, bool isFinal) {
        const std::lock_guard lock(mutex);
        if (!isFinal && !firstPartial) firstPartial = std::chrono::steady_clock::now() - start;
        finished = finished || isFinal;
        ended.notify_all();
    };
    auto recognition = engine.start(note().file(), onResult);
    std::unique_lock lock(mutex);
    if (!ended.wait_for(lock, std::chrono::minutes(5), [&] { return finished; })) {
        throw std::runtime_error("the recognition did not end");
    }
    return {firstPartial.value_or(Seconds{}), std::chrono::steady_clock::now() - start};
}

// Argument 0: a fresh engine each time, which loads the model first (the
// first clip of an engine made without warm-up); 1: an engine that has
// already loaded it (every later clip, and the first of the app's engine,
// which loads it in the background when it is made).
void BM_Transcribe(benchmark::State& state) {
    if (skipWithoutClip(state)) return;
    const bool loaded = state.range(0) == 1;
    std::optional<PocketSphinxRecognizer> kept;
    if (loaded) {
        kept.emplace();
        (void)recognizeOnce(*kept);
    }
    Timings sum;
    for (auto _ : state) {
        std::optional<PocketSphinxRecognizer> fresh;
        if (!loaded) fresh.emplace();
        const Timings once = recognizeOnce(loaded ? *kept : *fresh);
        sum.firstPartial += once.firstPartial;
        sum.total += once.total;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["realTimeFactor"] = sum.total.count() / runs / note().seconds();
    state.counters["firstPartialSeconds"] = sum.firstPartial.count() / runs;
    state.counters["audioSeconds"] = note().seconds();
}

// How long a cancelled recognition's thread takes to end: the engine waits
// for its threads when it goes, so its destruction right after the cancel
// is the time to stop (with freeing the model): about one piece of audio's
// recognition (PocketSphinxRecognizer::chunkSamples, a quarter of a second
// of audio) at most, beside that freeing.
void BM_StopAfterCancel(benchmark::State& state) {
    if (skipWithoutClip(state)) return;
    Seconds stopping{};
    for (auto _ : state) {
        std::optional<PocketSphinxRecognizer> engine(std::in_place);
        std::mutex mutex;
        std::condition_variable heard;
        bool partial = false;
        auto onResult = [&](const std::string&, bool) {
            const std::lock_guard lock(mutex);
            partial = true;
            heard.notify_all();
        };
        auto recognition = engine->start(note().file(), onResult);
        {
            std::unique_lock lock(mutex);
            heard.wait_for(lock, std::chrono::minutes(1), [&] { return partial; });
        }
        const auto start = std::chrono::steady_clock::now();
        recognition->cancel();
        engine.reset();
        stopping += std::chrono::steady_clock::now() - start;
    }
    state.counters["stopSeconds"] = stopping.count() / static_cast<double>(state.iterations());
    state.counters["chunkAudioSeconds"] =
        static_cast<double>(PocketSphinxRecognizer::chunkSamples) / ClipDecoder::sampleRate;
}

BENCHMARK(BM_DecodeAndResample)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Transcribe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StopAfterCancel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace vevu::speech
