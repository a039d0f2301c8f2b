// Moving sealed attachments through the identity client against the local
// fake service, which the benchmark starts itself: 200 blobs of 512 KiB
// uploaded the ticket way, then downloaded by url delivery.
//
// The in-run baseline moves the same bytes over the same storage addresses
// with HttpTransport alone, batched the same way: one PUT after another of
// bytes already in memory for the upload, GETs four at a time, batch after
// batch, for the download; tickets, confirms and links are asked for off its
// clock. Ours is all of it: the ticket and confirm requests, the requests
// for links, and turning envelopes into bytes and back. The two passes take
// turns at going first.
//
// Counters per iteration: ours_us and bare_us (the whole pass), ratio
// (ours over bare), ours_peak_MiB and bare_peak_MiB (how far resident memory
// rose during the pass; the downloaded blobs are held at its end).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/PeakMemory.hpp"
#include "support/Timing.hpp"
#include "tests/support/FakeServiceFixture.hpp"

namespace {

using vevu::CipherEnvelope;
using vevu::IdentityClient;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::bench::Clock;
using vevu::bench::PeakMemory;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
using vevu::http::HttpRequest;
using vevu::http::HttpResponse;
using vevu::http::HttpTransport;

constexpr std::size_t kBlobs = 200;
constexpr std::size_t kPlaintextBytes = 512 * 1024;
constexpr std::size_t kBatch = 4;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// A sealed envelope of that much plaintext: a 12-byte nonce, the ciphertext
// and a 16-byte tag, random.
CipherEnvelope randomEnvelope(std::mt19937_64& random, std::size_t plaintextBytes) {
    const auto bytes = [&](std::size_t count) {
        std::vector<std::uint8_t> out(count);
        for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
        return vevu::crypto::base64::encode(out);
    };
    return CipherEnvelope{1, bytes(12), bytes(plaintextBytes + 16)};
}

// One fake service, one account and the blobs to move, for the whole run.
struct Setting {
    Setting() {
        fake.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        session = fake.createAccount("bench@example.test").session;
        vevu::IdentityEndpoints endpoints = vevu::IdentityEndpoints::local();
        endpoints.origin = *vevu::url::Url::parse(fake.origin());
        client = std::make_unique<IdentityClient>(endpoints, vevu::crypto::SecretString(session),
                                                  "Vevu/0.1 (Linux) VevuBuild/bench", std::nullopt, transport);
        std::mt19937_64 random(20240601);
        for (std::size_t i = 0; i < kBlobs; ++i) {
            ids.push_back("att-" + std::to_string(i));
            envelopes.push_back(randomEnvelope(random, kPlaintextBytes));
        }
    }

    HttpResponse call(std::string method, const std::string& target, std::optional<std::string> body = std::nullopt,
                      bool signedIn = true) const {
        HttpRequest request;
        request.method = std::move(method);
        request.url = target.starts_with("http") ? target : fake.origin() + target;
        request.maxAnswerBytes = 64 * 1024 * 1024;
        if (signedIn) request.headers = {{"Authorization", "Bearer " + session}, {"Content-Type", "application/json"}};
        request.body = std::move(body);
        return transport->perform(request);
    }

    vevu::fixtures::FakeServiceProcess fake;
    std::string session;
    std::shared_ptr<const HttpTransport> transport = std::make_shared<HttpTransport>();
    std::unique_ptr<IdentityClient> client;
    std::vector<std::string> ids;
    std::vector<CipherEnvelope> envelopes;
};

Setting& setting() {
    static Setting shared;
    return shared;
}

// ---- Upload

// A ticket for the blob: its upload handle and storage address.
std::pair<std::string, std::string> ticket(const std::string& id, std::size_t byteLength) {
    const HttpResponse answer =
        setting().call("POST", "/v1/sync/blobs/" + id + "/upload",
                       R"({"noteId":"note-1","byteLength":)" + std::to_string(byteLength) + "}");
    require(answer.status == 200, "no ticket");
    const JSONValue json = JSONValue::parse(answer.body);
    const vevu::JSONObjectReader in(json);
    return {in.required<std::string>("upload"), in.required<std::string>("url")};
}

void confirm(const std::string& id, const std::string& upload) {
    const std::string body = vevu::toJSONText(JSONValue(JSONObject{{"upload", upload}}));
    require(setting().call("POST", "/v1/sync/blobs/" + id + "/confirm", body).status == 200, "not confirmed");
}

void putToStorage(const std::string& address, std::string bytes) {
    require(setting().call("PUT", address, std::move(bytes), false).status == 200, "storage refused");
}

// The two passes of one round, each over all the blobs.
struct UploadPasses {
    double ours = 0, bare = 0;
    double oursPeak = 0, barePeak = 0;

    // The bytes alone: only the storage PUTs are timed. Tickets are asked for
    // and uploads confirmed off the clock, so that the fake files the bytes
    // as it does for ours.
    void runBare(const std::vector<std::string>& blobBytes) {
        std::vector<std::pair<std::string, std::string>> tickets;
        for (std::size_t i = 0; i < kBlobs; ++i)
            tickets.push_back(ticket("bare-" + std::to_string(i), blobBytes[i].size()));
        std::vector<std::string> bodies = blobBytes;  // handed over, not copied, while the clock runs
        const PeakMemory memory;
        for (std::size_t i = 0; i < kBlobs; ++i) {
            const auto start = Clock::now();
            putToStorage(tickets[i].second, std::move(bodies[i]));
            bare += secondsSince(start);
            confirm("bare-" + std::to_string(i), tickets[i].first);
        }
        barePeak = std::max(barePeak, memory.riseMiB());
    }

    void runOurs(const Setting& s) {
        const PeakMemory memory;
        const auto start = Clock::now();
        for (std::size_t i = 0; i < kBlobs; ++i) {
            const auto outcome = s.client->putBlob(s.ids[i], "note-1", 1.7e12, s.envelopes[i]);
            require(outcome == IdentityClient::BlobUpload::stored, "not stored");
        }
        ours += secondsSince(start);
        oursPeak = std::max(oursPeak, memory.riseMiB());
    }
};

void BM_UploadTicketWay(benchmark::State& state) {
    Setting& s = setting();
    std::vector<std::string> blobBytes;
    for (const CipherEnvelope& envelope : s.envelopes) blobBytes.push_back(*IdentityClient::blobBytes(envelope));
    UploadPasses passes;
    vevu::bench::takeTurns(
        state, [&] { passes.runBare(blobBytes); }, [&] { passes.runOurs(s); });
    setRatioCounters(state, passes.ours, passes.bare);
    state.counters["ours_peak_MiB"] = passes.oursPeak;
    state.counters["bare_peak_MiB"] = passes.barePeak;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlobs * kPlaintextBytes));
}

// ---- Download

// Fresh links to the blobs (a link serves once), asked for before the clock runs.
std::vector<std::string> links(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& group : IdentityClient::linkedBlobGroups(ids, IdentityClient::linkedBlobGroupLimit)) {
        std::string query;
        for (const std::string& id : group) query += (query.empty() ? "" : ",") + id;
        const HttpResponse answer = setting().call("GET", "/v1/sync/blobs?ids=" + query + "&delivery=url");
        require(answer.status == 200, "no links");
        const JSONValue json = JSONValue::parse(answer.body);
        for (const JSONValue& entry : vevu::JSONObjectReader(json).required<vevu::JSONArray>("blobs")) {
            out.push_back(*entry.find("url")->stringValue());
        }
    }
    return out;
}

// The bytes behind the links, four at a time, batch after batch.
std::vector<std::string> downloadBare(const std::vector<std::string>& addresses) {
    std::vector<std::string> bodies(addresses.size());
    for (std::size_t start = 0; start < addresses.size(); start += kBatch) {
        std::vector<std::jthread> batch;
        for (std::size_t i = start; i < std::min(addresses.size(), start + kBatch); ++i) {
            batch.emplace_back([&, i] {
                HttpRequest request;
                request.url = addresses[i];
                request.maxAnswerBytes = 64 * 1024 * 1024;
                HttpResponse answer = setting().transport->perform(request);
                if (answer.status == 200) bodies[i] = std::move(answer.body);
            });
        }
    }
    return bodies;
}

void BM_DownloadUrlDelivery(benchmark::State& state) {
    Setting& s = setting();
    for (std::size_t i = 0; i < kBlobs; ++i) {
        require(s.client->putBlob(s.ids[i], "note-1", 1.7e12, s.envelopes[i]) == IdentityClient::BlobUpload::stored,
                "not stored");
    }
    double ours = 0;
    double bare = 0;
    double oursPeak = 0;
    double barePeak = 0;
    const auto runBare = [&] {
        const auto addresses = links(s.ids);
        require(addresses.size() == kBlobs, "links missing");
        const PeakMemory memory;
        const auto start = Clock::now();
        const auto bodies = downloadBare(addresses);
        bare += secondsSince(start);
        barePeak = std::max(barePeak, memory.riseMiB());
        for (const std::string& body : bodies) require(body.size() == kPlaintextBytes + 30, "short download");
    };
    const auto runOurs = [&] {
        const PeakMemory memory;
        const auto start = Clock::now();
        const auto blobs = s.client->fetchBlobs(s.ids, {});
        ours += secondsSince(start);
        oursPeak = std::max(oursPeak, memory.riseMiB());
        require(blobs.size() == kBlobs, "blobs missing");
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    setRatioCounters(state, ours, bare);
    state.counters["ours_peak_MiB"] = oursPeak;
    state.counters["bare_peak_MiB"] = barePeak;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlobs * kPlaintextBytes));
}

BENCHMARK(BM_UploadTicketWay)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadUrlDelivery)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
