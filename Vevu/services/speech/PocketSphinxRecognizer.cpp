/*
 * Turns speech clips into text on background threads, with pocketsphinx as the decoder. A start
 * joins the threads that have ended, then launches one that opens the clip, borrows a loaded
 * decoder, feeds it in pieces and hands the decoder back. Handle, thread and engine meet in a
 * shared run record, whose atomic flags carry the stop request one way and the end the other. The
 * decoder pool is shared as well, so a warm-up or an earlier recognition can save a later one the
 * load. One mutex guards the list of runs, another the pool's idle slot.
 */
#include "Vevu/services/speech/PocketSphinxRecognizer.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "Vevu/services/speech/ClipDecoder.hpp"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>

namespace vevu::speech {

// One recognition: its thread and the flags it shares with its handle.
struct PocketSphinxRecognizer::Run {
    // Set by the handle or by the engine's destructor; the recognition loop looks at it between
    // pieces, so a stop takes effect only after the piece in hand.
    std::atomic<bool> stop = false;
    // The thread's last write, made once its work has returned: a join after seeing it waits for
    // almost nothing.
    std::atomic<bool> ended = false;
    std::thread thread;
};

namespace {

// The engine writes every hypothesis to its log: what the user said never
// goes there.
void silenceEngineLog() {
    // The log target belongs to the whole process, not to one decoder, so setting it once serves
    // every engine made later.
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Owns one loaded decoder. The calls go in the order start, feed as often as needed, end; the
// hypothesis may be read between feeds and after the end.
class SphinxDecoder {
public:
    explicit SphinxDecoder(const SphinxModel& model) {
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acousticModel.c_str(), "-lm",
                                       model.languageModel.c_str(), "-dict", model.dictionary.c_str(), nullptr);
        if (!config) throw ClipDecodeError("the speech model could not be read");
        decoder_ = ps_init(config);
        // The decoder holds its own reference to the configuration, so this one is dropped whether
        // or not the load succeeded.
        cmd_ln_free_r(config);
        if (!decoder_) throw ClipDecodeError("the speech model could not be loaded");
        cmn_t* normalisation = ps_get_feat(decoder_)->cmn_struct;
        // The clamp keeps a negative length from turning into a huge unsigned size.
        initialMeans_.resize(static_cast<std::size_t>(std::max(normalisation->veclen, 0)));
        cmn_live_get(normalisation, initialMeans_.data());
    }
    ~SphinxDecoder() { ps_free(decoder_); }
    SphinxDecoder(const SphinxDecoder&) = delete;
    SphinxDecoder& operator=(const SphinxDecoder&) = delete;

    // Each clip starts from the model's own cepstral means: the decoder
    // adapts them while it listens, and a kept decoder would otherwise hear
    // a clip differently after another.
    void startUtterance() {
        cmn_live_set(ps_get_feat(decoder_)->cmn_struct, initialMeans_.data());
        if (ps_start_utt(decoder_) < 0) throw ClipDecodeError("the recognizer did not start");
    }
    void feed(const std::vector<std::int16_t>& samples) {
        if (samples.empty()) return;
        // The two FALSE arguments ask for the search to run now and say that this is not the whole
        // utterance, so more pieces may follow.
        if (ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, FALSE) < 0) {
            throw ClipDecodeError("the recognizer refused the audio");
        }
    }
    void endUtterance() { ps_end_utt(decoder_); }
    [[nodiscard]] std::string hypothesis() const {
        // The text belongs to the decoder and is null while nothing is recognised; it is copied
        // out because further decoding may replace it.
        const char* text = ps_get_hyp(decoder_, nullptr);
        return text ? std::string(text) : std::string();
    }

private:
    ps_decoder_t* decoder_ = nullptr;
    std::vector<mfcc_t> initialMeans_;
};

}  // namespace

// The loaded decoders not in use: at most one is kept.
struct PocketSphinxRecognizer::Decoders {
    SphinxModel model;
    std::mutex mutex;
    std::unique_ptr<SphinxDecoder> idle;

    // Hands over the idle decoder or loads a new one. Loading happens outside the lock, so a slow
    // load holds up neither another taker nor a return.
    std::unique_ptr<SphinxDecoder> take() {
        {
            const std::lock_guard lock(mutex);
            if (idle) return std::move(idle);
        }
        return std::make_unique<SphinxDecoder>(model);
    }
    void giveBack(std::unique_ptr<SphinxDecoder> decoder) {
        const std::lock_guard lock(mutex);
        // With two recognitions at once, the first decoder returned fills the slot and the second
        // is freed when the parameter goes out of scope.
        if (!idle) idle = std::move(decoder);
    }
};

namespace {

class RunHandle final : public Recognition {
public:
    explicit RunHandle(std::shared_ptr<PocketSphinxRecognizer::Run> run) : run_(std::move(run)) {}
    void cancel() override { run_->stop = true; }

private:
    std::shared_ptr<PocketSphinxRecognizer::Run> run_;
};

// The thread of one recognition.
void recognizeFile(PocketSphinxRecognizer::Decoders& decoders, const std::filesystem::path& file,
                   const SpeechRecognizer::ResultHandler& onResult, const std::atomic<bool>& stop) {
    std::string reported;
    try {
        // Opened before a decoder is taken, so a clip that fails to open costs no model load.
        ClipDecoder clip(file);
        std::unique_ptr<SphinxDecoder> loaded = decoders.take();
        SphinxDecoder& decoder = *loaded;
        decoder.startUtterance();
        std::vector<std::int16_t> chunk;
        chunk.reserve(PocketSphinxRecognizer::chunkSamples * 2);
        bool more = true;
        while (more && !stop) {
            more = clip.decodeMore(chunk);
            // Gathers small reads into one piece: reads of 1,500 samples are fed at 4,500, the
            // first total to reach 4,000. At the end of the clip the remainder goes in, however
            // short.
            if (chunk.size() < PocketSphinxRecognizer::chunkSamples && more) continue;
            decoder.feed(chunk);
            chunk.clear();
            if (std::string text = decoder.hypothesis(); !text.empty() && text != reported) {
                reported = text;
                onResult(std::move(text), false);
            }
        }
        // Runs after a cancel too, because a decoder must have left its utterance before the next
        // recognition can start one on it. After an exception it is freed instead of returned.
        decoder.endUtterance();
        std::string text = decoder.hypothesis();
        decoders.giveBack(std::move(loaded));
        if (!stop) onResult(std::move(text), true);
    } catch (const std::exception&) {
        // The texts already reported stand; the error ends the recognition.
        if (!stop) onResult(std::string(), true);
    }
}

}  // namespace

SphinxModel SphinxModel::installedEnglish() {
    const std::filesystem::path root = "/usr/share/pocketsphinx/model/en-us";
    return {root / "en-us", root / "en-us.lm.bin", root / "cmudict-en-us.dict"};
}

// The error-code overloads make a missing or unreadable path count as not installed instead of
// throwing.
bool SphinxModel::isInstalled() const {
    std::error_code ignored;
    return std::filesystem::is_directory(acousticModel, ignored) &&
           std::filesystem::is_regular_file(languageModel, ignored) &&
           std::filesystem::is_regular_file(dictionary, ignored);
}

PocketSphinxRecognizer::PocketSphinxRecognizer(SphinxModel model, WarmUp warmUp)
    : model_(model), decoders_(std::make_shared<Decoders>()) {
    silenceEngineLog();
    decoders_->model = std::move(model);
    if (warmUp == WarmUp::inBackground && model_.isInstalled()) {
        (void)startThread([decoders = decoders_](const std::atomic<bool>&) {
            try {
                // Taking and returning at once leaves a loaded decoder in the idle slot.
                decoders->giveBack(decoders->take());
            } catch (const std::exception&) {
                // The first recognition tries again and reports the failure.
            }
        });
    }
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    std::vector<std::shared_ptr<Run>> runs;
    {
        const std::lock_guard lock(mutex_);
        runs.swap(runs_);
    }
    // Every run is told to stop before the first join, so they wind down side by side. The engine
    // must not be destroyed from a result handler, since that thread would then join itself.
    for (const auto& run : runs) run->stop = true;
    for (const auto& run : runs) run->thread.join();
}

bool PocketSphinxRecognizer::available(const std::string& locale) const {
    // "en_US", "en-GB" and plain "en" all give "en"; the comparison is case-sensitive.
    const std::string language = locale.substr(0, locale.find_first_of("_-@."));
    return language == "en" && model_.isInstalled();
}

std::unique_ptr<Recognition> PocketSphinxRecognizer::start(const std::filesystem::path& file, ResultHandler onResult) {
    reapFinished();
    return std::make_unique<RunHandle>(
        startThread([decoders = decoders_, file, onResult = std::move(onResult)](const std::atomic<bool>& stop) {
            recognizeFile(*decoders, file, onResult, stop);
        }));
}

std::shared_ptr<PocketSphinxRecognizer::Run> PocketSphinxRecognizer::startThread(
    std::function<void(const std::atomic<bool>& stop)> work) {
    auto run = std::make_shared<Run>();
    const std::lock_guard lock(mutex_);
    // The raw pointer is valid because the engine keeps the run until its thread is joined. An
    // owning pointer here could make the thread destroy its own unjoined std::thread, which
    // terminates the program.
    run->thread = std::thread([work = std::move(work), state = run.get()] {
        work(state->stop);
        state->ended = true;
    });
    runs_.push_back(run);
    return run;
}

// Joins the threads that have ended, so that the list does not grow.
void PocketSphinxRecognizer::reapFinished() {
    std::vector<std::shared_ptr<Run>> ended;
    {
        const std::lock_guard lock(mutex_);
        // Running threads move to the front and ended ones to the back, which is cut off under the
        // lock and joined outside it.
        const auto split = std::ranges::partition(runs_, [](const auto& run) { return !run->ended; });
        ended.assign(split.begin(), split.end());
        runs_.erase(split.begin(), split.end());
    }
    for (const auto& run : ended) run->thread.join();
}

}  // namespace vevu::speech
