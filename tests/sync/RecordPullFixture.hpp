// The record pull run through a signed-in client against the fake service:
// the engine with a clock of the test's own and a sleep that only notes the
// seconds it was asked for, and helpers that fill the fake's log and blobs
// as another device would.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/IdentityClientFixture.hpp"
#include "support/RecordSyncFixtures.hpp"
#include "sync/IdentityRecordSyncServer.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu::fixtures {

// A log record upserting the row; `payload` is JSON text.
inline std::string recordText(std::string_view collection, std::string_view id, std::string_view payload) {
    return R"({"collection":")" + std::string(collection) + R"(","id":")" + std::string(id) + R"(","payload":)" +
           std::string(payload) + "}";
}

// The ids of the rows of a typed list, joined with spaces.
template <class Rows>
std::string rowIds(const Rows& rows) {
    std::string text;
    for (const auto& row : rows) text += (text.empty() ? "" : " ") + row.id;
    return text;
}

class RecordPullTest : public SignedInClientTest {
protected:
    static constexpr double kStart = 1'800'000'000'000;

    void startAfresh() override {
        SignedInClientTest::startAfresh();
        sleeps.clear();
        clock = kStart;
        engine = RecordSyncEngine{
            .server = std::make_shared<IdentityRecordSyncServer>(*client),
            .now = [this] { return clock; },
            .sleep = [this](double seconds, std::stop_token) { sleeps.push_back(seconds); },
            .build = "7",
        };
    }

    // Appends the records (JSON texts) to the account's log.
    void appendRecords(const std::vector<std::string>& records) const {
        std::string list = "[";
        for (const std::string& record : records) list += (list.size() > 1 ? "," : "") + record;
        fake().control("POST", "/_fake/records/" + account.accountId,
                       JSONValue(JSONObject{{"records", JSONValue::parse(list + "]")}}));
    }

    void storeBlob(const std::string& id, const CipherEnvelope& envelope) const {
        fake().control("PUT", "/_fake/blobs/" + account.accountId + "/" + id,
                       JSONValue(JSONObject{{"envelope", envelope.toJSON()}}));
    }

    // The query of every record-log request, in order ("after=0", ...).
    [[nodiscard]] static std::vector<std::string> logReads() {
        std::vector<std::string> queries;
        for (const CapturedRequest& request : fake().requests()) {
            if (request.path == "/v1/sync/records") queries.push_back(request.query.value_or(""));
        }
        return queries;
    }

    // The number of blob download requests the fake received.
    [[nodiscard]] static std::size_t blobRequests() {
        std::size_t count = 0;
        for (const CapturedRequest& request : fake().requests()) {
            if (request.path == "/v1/sync/blobs") ++count;
        }
        return count;
    }

    [[nodiscard]] std::optional<RecordSyncResult> pull(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       double keepAfter = 0, bool fromZero = false,
                                                       std::stop_token stop = {}) const {
        return engine.pull(snapshot, state, keepAfter, fromZero, std::move(stop));
    }

    // A state that has rebuilt and re-read: the next pull is incremental.
    [[nodiscard]] static RecordSyncState settledState() {
        RecordSyncState state = RecordSyncState::make(RecordChanges::Synced{}, {}, 0, true);
        state.reread = RecordSyncState::rereadVersion;
        return state;
    }

    RecordSyncEngine engine;
    std::vector<double> sleeps;
    double clock = kStart;
};

}  // namespace vevu::fixtures
