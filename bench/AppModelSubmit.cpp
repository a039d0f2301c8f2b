// One composer submit end to end through the app model, beside the filing of
// the same capture through fileCapture in the same passes, on the capture
// benchmark's set-up (bench/support/CapturingModel.hpp: the everyday vault
// with 2,000 people, the real local vault store, the fake service over
// loopback). Each pass submits one draft with one pending file and files one
// capture of the same text and file, alternating which goes first.
//
// BM_ComposerSubmit, per pass:
//  - local_ms: from the call of submitComposer to the end of the main-thread
//    turn that installed the capture (the composer cleared, the note first
//    in the list, the record handed to the store);
//  - pushed_ms: from the call to the submit's end, after the round that
//    pushed it and its sentence;
//  - filing_local_ms, filing_pushed_ms: the same two of fileCapture;
//  - local_ratio = local_ms / filing_local_ms (aim: within 1.2);
//    pushed_ratio = pushed_ms / filing_pushed_ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "support/CapturingModel.hpp"

namespace {

using namespace vevu;
using bench::captureText;
using bench::CapturingModel;
using bench::Clock;
using bench::millisSince;

IncomingAttachment submitBenchFile(int pass) {
    return IncomingAttachment{.filename = "invoice-" + std::to_string(pass) + ".txt",
                              .mimeType = "text/plain",
                              .bytes = std::vector<std::uint8_t>(16'384, static_cast<std::uint8_t>(pass)),
                              .transcript = std::nullopt,
                              .durationMs = std::nullopt};
}

struct Timings {
    double local = 0;
    double pushed = 0;
};

// Submits the draft with its file; false when the composer was not cleared
// by the turn that installed the capture or the push did not go through.
bool timeSubmit(CapturingModel& model, int pass, Timings& total) {
    AppModel* const m = &*model;
    const std::string draft = captureText(pass);
    m->updateCaptureDraft(draft, static_cast<std::int64_t>(draft.size()));
    m->addIncomingFiles({submitBenchFile(pass)}, {});
    Clock::time_point committed{};
    const auto start = Clock::now();
    model.runTimed(m->submitComposer(), &committed);
    const auto answered = Clock::now();
    if (committed == Clock::time_point{} || m->needsPush.get() || !m->captureDraft->empty() ||
        m->notice.get() != "Vevued.") {
        return false;
    }
    total.local += millisSince(start, committed);
    total.pushed += millisSince(start, answered);
    return true;
}

bool timeFiling(CapturingModel& model, int pass, Timings& total) {
    AppModel* const m = &*model;
    IncomingCapture capture{.text = captureText(-pass),
                            .externalId = "bench-" + std::to_string(pass),
                            .source = NoteSource::mobile,
                            .attachments = {submitBenchFile(-pass)},
                            .reminderChannel = std::string("push")};
    Clock::time_point committed{};
    const auto start = Clock::now();
    (void)model.runTimed(m->fileCapture(std::move(capture)), &committed);
    const auto answered = Clock::now();
    if (committed == Clock::time_point{} || m->needsPush.get()) return false;
    total.local += millisSince(start, committed);
    total.pushed += millisSince(start, answered);
    return true;
}

void BM_ComposerSubmit(benchmark::State& state) {
    CapturingModel model;
    Timings submitted;
    Timings filed;
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        // The store's writer is idle before each timing.
        model->local->flush();
        const bool submitFirst = pass % 2 == 1;
        bool ok = submitFirst ? timeSubmit(model, pass, submitted) : timeFiling(model, pass, filed);
        model->local->flush();
        ok = ok && (submitFirst ? timeFiling(model, pass, filed) : timeSubmit(model, pass, submitted));
        if (!ok) {
            state.SkipWithError("a capture did not reach the service");
            return;
        }
    }
    const auto perPass = [&](double total) { return total / static_cast<double>(state.iterations()); };
    state.counters["local_ms"] = perPass(submitted.local);
    state.counters["pushed_ms"] = perPass(submitted.pushed);
    state.counters["filing_local_ms"] = perPass(filed.local);
    state.counters["filing_pushed_ms"] = perPass(filed.pushed);
    state.counters["local_ratio"] = filed.local > 0 ? submitted.local / filed.local : 0;
    state.counters["pushed_ratio"] = filed.pushed > 0 ? submitted.pushed / filed.pushed : 0;
}

}  // namespace

BENCHMARK(BM_ComposerSubmit)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
