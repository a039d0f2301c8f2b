// The record push and the blob upload pass run through a signed-in client
// against the fake service, with views of what the fake holds afterwards.
#pragma once

#include <string>
#include <vector>

#include "RecordPullFixture.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fixtures {

class RecordPushTest : public RecordPullTest {
protected:
    // The account's log as the fake holds it: each key's latest record.
    [[nodiscard]] JSONArray logRecords() const {
        const JSONValue vault = fake().control("GET", "/_fake/records/" + account.accountId);
        JSONArray records;
        for (const JSONValue& entry : *vault.find("log")->find("records")->arrayValue()) {
            records.push_back(*entry.find("record"));
        }
        return records;
    }

    [[nodiscard]] std::int64_t logHead() const {
        const JSONValue vault = fake().control("GET", "/_fake/records/" + account.accountId);
        return static_cast<std::int64_t>(*vault.find("log")->find("head")->numberValue());
    }

    // Blob id -> the note id it was filed with, as the fake holds them.
    [[nodiscard]] std::map<std::string, std::string> blobsOnFake() const {
        const JSONValue listed = fake().control("GET", "/_fake/blobs/" + account.accountId);
        std::map<std::string, std::string> blobs;
        for (const auto& [id, blob] : *listed.find("blobs")->objectValue()) {
            const JSONValue* noteId = blob.find("noteId");
            blobs[id] = noteId && noteId->stringValue() ? *noteId->stringValue() : "";
        }
        return blobs;
    }

    // The ids of the blobs whose upload was asked for, in order (a ticket
    // request or an inline upload each).
    [[nodiscard]] static std::vector<std::string> blobUploads() {
        std::vector<std::string> ids;
        const std::string prefix = "/v1/sync/blobs/";
        for (const CapturedRequest& request : fake().requests()) {
            if (!request.path.starts_with(prefix)) continue;
            const std::string rest = request.path.substr(prefix.size());
            const std::size_t slash = rest.find('/');
            const std::string tail = slash == std::string::npos ? "" : rest.substr(slash);
            if (tail == "/upload" || (request.method == "PUT" && slash == std::string::npos)) {
                ids.push_back(rest.substr(0, slash));
            }
        }
        return ids;
    }

    // The records of every record write, page by page, as their ids.
    [[nodiscard]] static std::vector<std::vector<std::string>> writtenPages() {
        std::vector<std::vector<std::string>> pages;
        for (const CapturedRequest& request : fake().requests()) {
            if (request.method != "PUT" || request.path != "/v1/sync/records") continue;
            std::vector<std::string> ids;
            const JSONValue body = JSONValue::parse(request.body);
            for (const JSONValue& record : *body.find("records")->arrayValue()) {
                ids.push_back(*record.find("id")->stringValue());
            }
            pages.push_back(std::move(ids));
        }
        return pages;
    }
};

}  // namespace vevu::fixtures
