// The app model's download of one thought's attachment files from the local
// fake service over loopback: 200 files of 256 KiB each, asked for in the
// model's groups of four, written off the main thread into the model's file
// store over the real local vault store.
//
// The in-run baseline is the identity client downloading the same blobs in
// the same groups alone, one group after another, keeping them in memory.
// The two passes take turns at going first.
//
// BM_FetchFiles, per iteration:
//   model_ms     fetchFiles until no file is loading and the vault is saved
//   client_ms    the bare client's download of the same groups
//   ratio        model_ms over client_ms (aim: within 1.5)
//   main_share   the part of the model's pass the main thread was busy (its
//                processor time over the pass's wall time; aim: under 0.1)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/url/Url.hpp"
#include "storage/BlobFetch.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/ModelRuntime.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::secondsSince;
using bench::threadSeconds;

constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 256 * 1024;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

CipherEnvelope randomEnvelope(std::mt19937_64& random, std::size_t plaintextBytes) {
    const auto bytes = [&](std::size_t count) {
        std::vector<std::uint8_t> out(count);
        for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
        return crypto::base64::encode(out);
    };
    return CipherEnvelope{1, bytes(12), bytes(plaintextBytes + 16)};
}

// The fake, an account holding the blobs, and the thought's rows.
struct FetchSetting {
    FetchSetting() {
        fake.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        const fixtures::FakeAccountSession created = fake.createAccount("fetch@example.test");
        accountId = created.accountId;
        session = created.session;
        std::mt19937_64 random(20261217);
        JSONArray rows;
        for (int i = 0; i < kFiles; ++i) {
            const std::string id = "att-" + std::to_string(i);
            ids.push_back(id);
            const CipherEnvelope envelope = randomEnvelope(random, kFileBytes);
            fake.control("PUT", "/_fake/blobs/" + accountId + "/" + id,
                         JSONValue(JSONObject{{"envelope", envelope.toJSON()}, {"noteId", JSONValue("note-1")}}));
            rows.push_back(JSONValue(JSONObject{{"id", JSONValue(id)},
                                                {"noteId", JSONValue("note-1")},
                                                {"kind", JSONValue("file")},
                                                {"mimeType", JSONValue("application/octet-stream")},
                                                {"filename", envelope.toJSON()},
                                                {"size", JSONValue(static_cast<double>(kFileBytes))},
                                                {"createdAt", JSONValue(1000.0)},
                                                {"updatedAt", JSONValue(1000.0)}}));
        }
        snapshot = VaultSnapshot::fromJSON(JSONValue(JSONObject{{"revision", JSONValue(1.0)},
                                                                {"brains", JSONValue(JSONArray{})},
                                                                {"notes", JSONValue(JSONArray{})},
                                                                {"tags", JSONValue(JSONArray{})},
                                                                {"todos", JSONValue(JSONArray{})},
                                                                {"attachments", JSONValue(rows)}}));
        sizes = AttachmentBlobs::sizes(snapshot);
        groups = BlobFetch::groups(ids, sizes, BlobFetch::groupFiles, BlobFetch::groupBytes);
    }

    [[nodiscard]] IdentityEndpoints endpoints() const {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake.origin());
        return endpoints;
    }

    fixtures::FakeServiceProcess fake;
    std::string accountId;
    std::string session;
    std::vector<std::string> ids;
    VaultSnapshot snapshot;
    AttachmentBlobs::Sizes sizes;
    std::vector<BlobFetch::Group> groups;
};

// A model over the real local vault store, signed in with its vault open,
// on the system clock; the benchmark's thread pumps it.
class FetchingModel {
public:
    explicit FetchingModel(const FetchSetting& setting) : setting_(setting) {
        auto identity = makeIdentityClient(setting.endpoints(), std::make_shared<http::HttpTransport>());
        model_ = std::make_unique<AppModel>(
            AppServices{rt_.runtime, rt_.settings, std::move(identity), std::make_unique<fixtures::FakeKeyStore>(),
                        std::make_unique<LocalVaultStore>(scratch_.path()), rt_.scheduler, rt_.reminders});
        model_->identity->setSessionToken(crypto::SecretString(setting.session));
        VevuAccount account;
        account.id = setting.accountId;
        account.email = "fetch@example.test";
        model_->account.set(account);
        model_->signedIn.set(true);
        model_->dek.set(crypto::SymmetricKey::random());
    }

    struct Timed {
        double wall = 0;
        double main = 0;
    };
    // One fetch of every file, from none here.
    Timed fetch() {
        model_->files.clear();
        model_->filesOnDevice.set({});
        model_->fileFetch.set(BlobFetchBackoff{});
        model_->recordSync.set(RecordSyncState{});
        model_->remoteSnapshot.set(setting_.snapshot);
        const auto startWall = Clock::now();
        const double startMain = threadSeconds();
        model_->fetchFiles("note-1");
        require(model_->filesLoading->size() == static_cast<std::size_t>(kFiles), "the fetch did not start");
        require(rt_.main.runUntil([&] { return idle(); }, std::chrono::seconds(600)), "the fetch did not end");
        const Timed timed{secondsSince(startWall), threadSeconds() - startMain};
        if (model_->filesOnDevice->size() != static_cast<std::size_t>(kFiles)) {
            throw std::runtime_error("only " + std::to_string(model_->filesOnDevice->size()) + " files came");
        }
        return timed;
    }

private:
    [[nodiscard]] bool idle() const {
        const auto& tail = model_->vaultWriteTail.get();
        return model_->filesLoading->empty() && tail && tail->done();
    }

    const FetchSetting& setting_;
    fixtures::TempFolder scratch_{"vevu-bench-fetch"};
    bench::ModelRuntime rt_;
    std::unique_ptr<AppModel> model_;
};

// The client alone: the same groups, one after another, kept in memory.
double clientAlone(const FetchSetting& setting) {
    const auto client = makeIdentityClient(setting.endpoints(), std::make_shared<http::HttpTransport>());
    client->setSessionToken(crypto::SecretString(setting.session));
    const auto start = Clock::now();
    std::size_t got = 0;
    for (const BlobFetch::Group& group : setting.groups) got += client->fetchBlobs(group, setting.sizes).size();
    const double seconds = secondsSince(start);
    require(got == static_cast<std::size_t>(kFiles), "the client missed blobs");
    return seconds;
}

void BM_FetchFiles(benchmark::State& state) {
    FetchSetting setting;
    FetchingModel model(setting);
    FetchingModel::Timed modelSum;
    double clientSum = 0;
    const auto runModel = [&] {
        const FetchingModel::Timed one = model.fetch();
        modelSum.wall += one.wall;
        modelSum.main += one.main;
    };
    const auto runClient = [&] { clientSum += clientAlone(setting); };
    bench::takeTurns(state, runClient, runModel);
    const double runs = static_cast<double>(state.iterations());
    state.counters["model_ms"] = modelSum.wall / runs * 1e3;
    state.counters["client_ms"] = clientSum / runs * 1e3;
    state.counters["ratio"] = clientSum > 0 ? modelSum.wall / clientSum : 0;
    state.counters["main_share"] = modelSum.wall > 0 ? modelSum.main / modelSum.wall : 0;
}

}  // namespace

BENCHMARK(BM_FetchFiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
