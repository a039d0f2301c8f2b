// A record log in the local fake service as another device pushed it, for
// the record pull benchmarks: the rows of a generated vault as records,
// appended to an account's log, and the log's pages fetched bare.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SyncAccount.hpp"
#include "VaultDocument.hpp"
#include "model/JSONValue.hpp"
#include "people/PersonBlobs.hpp"
#include "platform/url/Url.hpp"
#include "tests/support/FakeServiceFixture.hpp"

namespace vevu::bench {

// The row as a pushed record carries it: no sealed contents of attachments,
// no bytes of people's files.
inline JSONValue pushedRecordOf(const std::string& collection, const JSONValue& row) {
    JSONObject payload = *row.objectValue();
    if (collection == "attachments") payload.erase("data");
    if (collection == "people") payload = PersonBlobs::strippingBlobData(payload);
    JSONObject record;
    record.append("collection", JSONValue(collection));
    record.append("id", *row.find("id"));
    record.append("payload", JSONValue(std::move(payload)));
    return JSONValue(std::move(record));
}

// Every row of a generated vault of that size as a pushed record: brains,
// tags, notes, todos, attachments, then people.
inline std::vector<JSONValue> pushedRecords(const VaultSize& size) {
    const JSONValue vault = makeVault(size);
    std::vector<JSONValue> records;
    for (const char* collection : {"brains", "tags", "notes", "todos", "attachments", "people"}) {
        for (const JSONValue& row : *vault.find(collection)->arrayValue()) {
            records.push_back(pushedRecordOf(collection, row));
        }
    }
    return records;
}

// Appends the records to the account's log, a thousand at a time.
inline void appendToLog(fixtures::FakeServiceProcess& fake, const std::string& accountId,
                        const std::vector<JSONValue>& records) {
    constexpr std::size_t chunk = 1000;
    for (std::size_t start = 0; start < records.size(); start += chunk) {
        const auto first = records.begin() + static_cast<std::ptrdiff_t>(start);
        const auto end = records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), start + chunk));
        fake.control("POST", "/_fake/records/" + accountId,
                     JSONValue(JSONObject{{"records", JSONValue(JSONArray(first, end))}}));
    }
}

// The "cursor" text of a page body, unescaped ("\/" only: cursors are
// base64); none when the page has none.
inline std::optional<std::string> cursorOf(const std::string& body) {
    constexpr std::string_view key = R"("cursor":")";
    const std::size_t start = body.find(key);
    if (start == std::string::npos) return std::nullopt;
    std::string cursor;
    for (std::size_t i = start + key.size(); i < body.size() && body[i] != '"'; ++i) {
        if (body[i] != '\\') cursor.push_back(body[i]);
    }
    return cursor;
}

// Fetches the log's pages after `after` with the account's transport alone,
// one GET after another, handing each body to `take`.
template <class Take>
void fetchPagesBare(const SyncAccount& account, std::int64_t after, Take&& take) {
    std::optional<std::string> cursor;
    do {
        http::HttpResponse answer = account.transport->perform(
            account.request("GET", "/v1/sync/records?after=" + std::to_string(after) +
                                       (cursor ? "&cursor=" + url::percentEncoded(*cursor) : "")));
        if (answer.status != 200) throw std::runtime_error("page refused");
        cursor = cursorOf(answer.body);
        take(std::move(answer.body));
    } while (cursor);
}

}  // namespace vevu::bench
