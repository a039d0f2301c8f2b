// Reading captures as the live preview does on every change of the draft:
// the inline syntax (CaptureParser::parse), then the date phrase of the
// cleaned text (WhenParser::parse), over 1,000 varied realistic captures
// (tags, people, brains, day markers, date and time phrases, todo and await
// triggers, later todo lines, code, non-ASCII names, CR LF).
//
// Counter median_us_per_capture: the median over the 1,000 captures of each
// capture's own time (aim: under 100 µs).
//
// BM_CapturePreview times the whole preview of the same captures
// (CapturePreview::read: the text and its todo and await lines). Each line is
// read once, so against BM_CaptureParse as the in-run baseline it should cost
// little more than a second reading of the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/CapturePreview.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/WhenParser.hpp"

namespace {

const std::vector<std::string> kSubjects = {"call mom",
                                            "buy milk and eggs",
                                            "send the Q3 deck to",
                                            "review the lease with",
                                            "pay rent",
                                            "book flights for the offsite",
                                            "dentist",
                                            "standup notes",
                                            "follow up on the invoice from",
                                            "idea: a better onboarding email",
                                            "water plants",
                                            "Kaffee mit",
                                            "lunch",
                                            "check the build logs",
                                            "draft the blog post about caching",
                                            "renew passport",
                                            "pick up kids",
                                            "team sync"};
const std::vector<std::string> kTags = {"#work",         "#home",        "#acme/q3",         "#health",
                                        "#m\u00fcnchen", "#ideas",       "#team/ops/oncall", "#2024",
                                        "#fff",          "#\u65e5\u672c"};
const std::vector<std::string> kPeople = {"@Anna", "@bo", "@Zo\u00eb", "@sam-k", "@Kim_Lee"};
const std::vector<std::string> kBrains = {"/work", "/home/garden", "/side/app/ios"};
const std::vector<std::string> kWhen = {
    "tomorrow",   "tomorrow at 3pm", "friday", "next week", "mon 9am",    "march 3rd at 10:30am",
    "in 2 hours", "tonight",         "6/30",   "at 17:30",  "2025-12-24", "by thurs",
    "in 3 days",  "next month",      "on sat."};
const std::vector<std::string> kLeads = {"", "", "", "todo: ", "- [ ] ", "await: ", "park: ", "[ ] "};
const std::vector<std::string> kExtras = {"", "", " ~weekly", " !2025-07-04", " `#notatag /x`", "!"};

class CaptureMaker {
public:
    std::string capture() {
        std::string text = pick(kLeads) + line();
        const std::size_t later = random_() % 4;  // most captures are one line
        for (std::size_t i = 0; i + 1 < later; ++i) {
            text += random_() % 5 == 0 ? "\r\n" : "\n";
            switch (random_() % 4) {
                case 0: text += "- [ ] " + line(); break;
                case 1: text += "```\nlet x = y /not #code\n```"; break;
                case 2: text += "Notes: " + pick(kSubjects) + " " + pick(kTags); break;
                default: text += line(); break;
            }
        }
        return text;
    }

private:
    std::string line() {
        std::string text = pick(kSubjects);
        if (random_() % 2 == 0) text += " " + pick(kPeople);
        if (random_() % 3 != 0) text += " " + pick(kWhen);
        for (std::size_t n = random_() % 3; n > 0; --n) text += " " + pick(kTags);
        if (random_() % 4 == 0) text += " " + pick(kBrains);
        return text + pick(kExtras);
    }

    const std::string& pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

    std::mt19937 random_{20250611};
};

std::vector<std::string> captures() {
    CaptureMaker maker;
    std::vector<std::string> out;
    for (int i = 0; i < 1000; ++i) out.push_back(maker.capture());
    return out;
}

void readCapture(const std::string& text, const vevu::time::Calendar& calendar, double now) {
    const vevu::ParsedCapture parsed = vevu::CaptureParser::parse(text, calendar, true, true);
    benchmark::DoNotOptimize(parsed);
    const auto when = vevu::WhenParser::parse(parsed.text, now, 8, calendar);
    benchmark::DoNotOptimize(when);
}

// Times `read` on each capture in every round; reports the median and 99th
// percentile of a capture's own time.
template <class Read>
void timeEachCapture(benchmark::State& state, Read read) {
    const std::vector<std::string> texts = captures();
    const vevu::time::Calendar calendar("America/New_York");
    const double now = 1749650400000.0;  // Wednesday 11 June 2025, 10:00 in New York
    std::vector<double> totalNs(texts.size(), 0.0);
    std::int64_t rounds = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            read(texts[i], calendar, now);
            totalNs[i] += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        ++rounds;
    }
    const double nsToUsPerRound = 1.0 / 1000.0 / static_cast<double>(std::max<std::int64_t>(rounds, 1));
    std::vector<double> perCapture = totalNs;
    std::nth_element(perCapture.begin(), perCapture.begin() + static_cast<std::ptrdiff_t>(perCapture.size() / 2),
                     perCapture.end());
    state.counters["median_us_per_capture"] = perCapture[perCapture.size() / 2] * nsToUsPerRound;
    std::nth_element(perCapture.begin(), perCapture.begin() + static_cast<std::ptrdiff_t>(perCapture.size() * 99 / 100),
                     perCapture.end());
    state.counters["p99_us_per_capture"] = perCapture[perCapture.size() * 99 / 100] * nsToUsPerRound;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void BM_CaptureParse(benchmark::State& state) { timeEachCapture(state, readCapture); }
BENCHMARK(BM_CaptureParse)->Unit(benchmark::kMillisecond);

void BM_CapturePreview(benchmark::State& state) {
    timeEachCapture(state, [](const std::string& text, const vevu::time::Calendar& calendar, double now) {
        benchmark::DoNotOptimize(vevu::CapturePreview::read(text, std::nullopt, now, calendar));
    });
}
BENCHMARK(BM_CapturePreview)->Unit(benchmark::kMillisecond);

}  // namespace
