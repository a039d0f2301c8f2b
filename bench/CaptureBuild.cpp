// Filing captures into a large vault and into a small one in the same run:
// the same 300 realistic captures (people and tags the vault knows, now and
// then a new tag or a new person, brains, date phrases, todo and await lines)
// built into
//  - a large vault: 50,000 notes, 2,000 people, 1,000 tags, 60 brains;
//  - a small vault: 100 notes, 20 people, 20 tags, 6 brains (the people,
//    tags and brains the captures name are in both).
// A capture's cost should follow the capture, not the vault.
//
// BM_CaptureBuild files them against a catalog of each vault made once, as
// the app does between changes of the vault; BM_CaptureBuildFromLists hands
// the engine the whole lists on every capture, and so reads them every time.
// Counters: median_us (the large vault), small_median_us and their ratio;
// each is the median over the captures of a capture's own time (aims for the
// catalog: under 300 µs, ratio under 1.5).
//
// BM_CaptureCatalogRemake times making the large vault's catalog again after
// one person changed, from the catalog before (remake_ms) and from nothing
// (fresh_ms): what a change of the vault costs before the next capture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Timing.hpp"
#include "bench/support/VaultDocument.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "engine/CaptureEngine.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::bench {
namespace {

constexpr double kNow = 1'749'650'400'000.0;  // Wednesday 11 June 2025, 10:00 in New York

const std::vector<std::string> kKnownPeople = {"Anna Berg",  "Bo Li",     "Zoë Adams",  "Sam Kim",     "Kim Lee",
                                               "Jürgen Ott", "Mia Rossi", "Noah Stein", "Lena Voss",   "Omar Haddad",
                                               "Ivy Chen",   "Raj Patel", "Eva Novak",  "Tom Fischer", "Ana Ruiz",
                                               "Leo Marsh",  "Nina Holm", "Yuki Sato",  "Pia Lund",    "Ola Berg"};
const std::vector<std::string> kKnownTags = {"work", "home",  "health", "ideas",  "acme", "ops",    "team",
                                             "2025", "money", "travel", "garden", "kids", "errand", "read",
                                             "film", "music", "cars",   "books",  "café", "münchen"};
const std::vector<std::string> kKnownBrains = {"Work", "Home", "Side", "Garden", "Clients", "Inbox"};

// The rows a vault of that size holds, the named ones first.
struct BenchVault {
    VaultSnapshot snapshot;  // notes, todos and the people rows
    std::vector<Tag> tags;   // as the app holds them, opened
};

class VaultMaker : public RandomRows {
public:
    explicit VaultMaker(const SymmetricKey& dek) : dek_(dek) {}

    BenchVault make(int notes, std::size_t people, std::size_t tags, std::size_t brains) {
        BenchVault vault{VaultSnapshot::fromJSON(makeVault({.notes = notes, .todos = notes / 2, .people = 0})), {}};
        vault.snapshot.brains.clear();
        for (std::size_t i = 0; i < brains; ++i) {
            const std::string name = i < kKnownBrains.size() ? kKnownBrains[i] : "Brain " + std::to_string(i);
            vault.snapshot.brains.push_back(
                Brain::personal("brain-" + std::to_string(i), name, "#6B756E", std::nullopt, std::nullopt, time()));
        }
        for (std::size_t i = 0; i < tags; ++i) {
            const std::string name = i < kKnownTags.size() ? kKnownTags[i] : "tag " + std::to_string(i);
            // Every third tag past the named ones sits below another.
            std::optional<std::string> parent;
            if (i >= kKnownTags.size() && i % 3 == 0) parent = "tag-" + std::to_string(i / 3);
            vault.tags.push_back(Tag{"tag-" + std::to_string(i), name, std::move(parent), std::nullopt, time()});
        }
        vault.snapshot.people.clear();
        for (std::size_t i = 0; i < people; ++i) {
            const std::string name = i < kKnownPeople.size() ? kKnownPeople[i] : "Person " + std::to_string(i);
            vault.snapshot.people.push_back(person("person-" + std::to_string(i), name));
        }
        return vault;
    }

    // A person row as the people screens store it: a sealed name and
    // e-mail, a photo, timestamps.
    JSONValue person(std::string personId, const std::string& name) {
        JSONObject o;
        o.append("id", JSONValue(std::move(personId)));
        o.append("source", JSONValue("manual"));
        o.append("name", JSONValue(Vault::encrypt(name, dek_).toJSON()));
        o.append("emails", JSONValue(JSONArray{envelope(between(10, 40))}));
        o.append("phones", envelope(20));
        o.append("avatar", JSONValue(JSONObject{{"id", JSONValue(id("pfile-"))}, {"data", envelope(4000)}}));
        o.append("files", JSONValue(JSONArray{}));
        o.append("createdAt", JSONValue(time()));
        o.append("updatedAt", JSONValue(time()));
        return JSONValue(std::move(o));
    }

private:
    const SymmetricKey& dek_;
};

const std::vector<std::string> kSubjects = {"call",
                                            "send the Q3 deck to",
                                            "review the lease with",
                                            "lunch with",
                                            "follow up on the invoice from",
                                            "idea: a better onboarding email",
                                            "Kaffee mit",
                                            "draft the blog post about caching",
                                            "pick up the kids with",
                                            "book flights for the offsite"};
const std::vector<std::string> kWhen = {"",          "tomorrow", "friday at 3pm", "next week",
                                        "in 2 days", "tonight",  "by thurs",      "march 3rd at 10:30am"};
const std::vector<std::string> kLeads = {"", "", "", "todo: ", "- [ ] ", "await: ", "waiting: "};

class CaptureMaker : public RandomRows {
public:
    std::string capture() {
        std::string text = pick(kLeads) + line();
        if (oneIn(4)) text += "\n- [ ] " + line();
        if (oneIn(6)) text += "\nwaiting: @" + slug(pick(kKnownPeople)) + " sends the notes";
        return text;
    }

private:
    std::string line() {
        std::string text = pick(kSubjects);
        for (std::size_t n = below(3); n > 0; --n) text += " @" + slug(pick(kKnownPeople));
        if (oneIn(20)) text += " @newcomer" + std::to_string(below(1000));
        const std::string& when = pick(kWhen);
        if (!when.empty()) text += " " + when;
        for (std::size_t n = below(3); n > 0; --n) text += " #" + pick(kKnownTags);
        if (oneIn(10)) text += " #" + pick(kKnownTags) + "/new" + std::to_string(below(1000));
        if (oneIn(4)) text += " /" + slug(pick(kKnownBrains));
        return text;
    }

    static std::string slug(std::string name) {
        for (char& c : name) {
            if (c == ' ') c = '-';
        }
        return name;
    }
};

std::vector<CaptureRequest> requests() {
    CaptureMaker maker;
    std::vector<CaptureRequest> out;
    for (int i = 0; i < 300; ++i) {
        CaptureRequest request;
        request.raw = maker.capture();
        request.source = NoteSource::mobile;
        out.push_back(std::move(request));
    }
    return out;
}

const SymmetricKey& dataKey() {
    static const SymmetricKey key{crypto::Bytes(32, 0x5a)};
    return key;
}

const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

// Times each capture into both vaults, taking turns at going first.
template <class Build>
void timeBothVaults(benchmark::State& state, const BenchVault& large, const BenchVault& small, const Build& build) {
    const std::vector<CaptureRequest> captures = requests();
    std::vector<double> largeNs(captures.size(), 0.0);
    std::vector<double> smallNs(captures.size(), 0.0);
    const auto timeOne = [&](const BenchVault& vault, const CaptureRequest& request, double& total) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(build(vault, request));
        total += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    std::size_t round = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < captures.size(); ++i) {
            if ((round + i) % 2 == 0) {
                timeOne(large, captures[i], largeNs[i]);
                timeOne(small, captures[i], smallNs[i]);
            } else {
                timeOne(small, captures[i], smallNs[i]);
                timeOne(large, captures[i], largeNs[i]);
            }
        }
        ++round;
    }
    const double rounds = static_cast<double>(std::max<std::size_t>(round, 1));
    const double largeMedian = median(largeNs) / rounds / 1000.0;
    const double smallMedian = median(smallNs) / rounds / 1000.0;
    state.counters["median_us"] = largeMedian;
    state.counters["small_median_us"] = smallMedian;
    state.counters["ratio"] = smallMedian > 0 ? largeMedian / smallMedian : 0;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(captures.size()));
}

const BenchVault& largeVault() {
    static const BenchVault vault = VaultMaker(dataKey()).make(50'000, 2'000, 1'000, 60);
    return vault;
}

const BenchVault& smallVault() {
    static const BenchVault vault = VaultMaker(dataKey()).make(100, 20, 20, 6);
    return vault;
}

struct Catalogs {
    CaptureCatalog large;
    CaptureCatalog small;
};

CaptureCatalog catalogOf(const BenchVault& vault, const CaptureCatalog* earlier = nullptr) {
    return CaptureCatalog(vault.snapshot.brains, vault.tags, vault.snapshot.people, dataKey(), earlier);
}

void BM_CaptureBuild(benchmark::State& state) {
    const BenchVault& large = largeVault();
    const BenchVault& small = smallVault();
    const Catalogs catalogs{catalogOf(large), catalogOf(small)};
    timeBothVaults(state, large, small, [&](const BenchVault& vault, const CaptureRequest& request) {
        const CaptureCatalog& catalog = &vault == &large ? catalogs.large : catalogs.small;
        return CaptureEngine::build(request, catalog, dataKey(), vault.snapshot.settings, kNow, newYork());
    });
}
BENCHMARK(BM_CaptureBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CaptureCatalogRemake(benchmark::State& state) {
    BenchVault vault = largeVault();
    const CaptureCatalog first = catalogOf(vault);
    std::vector<double> remade;
    std::vector<double> fresh;
    int change = 0;
    for (auto _ : state) {
        vault.snapshot.people[7] = VaultMaker(dataKey()).person("person-7", "Renamed " + std::to_string(++change));
        auto start = Clock::now();
        benchmark::DoNotOptimize(catalogOf(vault, &first));
        remade.push_back(secondsSince(start));
        start = Clock::now();
        benchmark::DoNotOptimize(catalogOf(vault));
        fresh.push_back(secondsSince(start));
    }
    state.counters["remake_ms"] = median(remade) * 1e3;
    state.counters["fresh_ms"] = median(fresh) * 1e3;
}
BENCHMARK(BM_CaptureCatalogRemake)->Unit(benchmark::kMillisecond)->Iterations(5);

// The build over the vault's whole lists, as a caller without a catalog
// calls it.
void BM_CaptureBuildFromLists(benchmark::State& state) {
    timeBothVaults(state, largeVault(), smallVault(), [](const BenchVault& vault, const CaptureRequest& request) {
        return CaptureEngine::build(request, vault.snapshot.brains, vault.tags, dataKey(), vault.snapshot.people,
                                    vault.snapshot.settings, kNow, newYork());
    });
}
BENCHMARK(BM_CaptureBuildFromLists)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vevu::bench
