// The vault's record log (read page by page after a revision, written
// against a base revision) and the write of the whole snapshot.
#include "identity/IdentityClient.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

namespace {

constexpr std::string_view kRecordsPath = "/v1/sync/records";
constexpr std::string_view kSnapshotPath = "/v1/sync";

// "/v1/sync/records?after=<after>" and, when given, "&cursor=" with the
// cursor percent-encoded but for the unreserved characters. Cursors are
// often base64, whose "+" a service reads as a space unless it is escaped.
std::string recordsQuery(std::int64_t after, const std::optional<std::string>& cursor) {
    std::string path = std::string(kRecordsPath) + "?after=" + std::to_string(after);
    if (cursor) path += "&cursor=" + url::percentEncoded(*cursor);
    return path;
}

// {"baseRevision", "records", "vaultAccountId" when there is one}, the
// records written where they are rather than copied into the body's value
// first (a page is up to 200 kB of them).
std::string recordsBody(std::int64_t baseRevision, const std::vector<JSONObject>& records,
                        const std::optional<std::string>& vaultAccountId) {
    std::string body = R"({"baseRevision":)";
    appendJSONText(body, JSONValue(baseRevision));
    body += R"(,"records":[)";
    for (const JSONObject& record : records) {
        if (&record != records.data()) body += ',';
        appendJSONObjectText(body, record);
    }
    body += ']';
    if (vaultAccountId) {
        body += R"(,"vaultAccountId":)";
        appendJSONString(body, *vaultAccountId);
    }
    body += '}';
    return body;
}

}  // namespace

std::optional<std::int64_t> IdentityClient::vaultRecordHead(std::int64_t after, std::stop_token stop) {
    const auto page = getDecoded<VaultRecordPage>(recordsQuery(after, std::nullopt), std::move(stop));
    if (page.legacy == true) return std::nullopt;
    return page.head;
}

IdentityClient::VaultRecordPage IdentityClient::fetchRecordPage(std::int64_t after,
                                                                const std::optional<std::string>& cursor,
                                                                std::stop_token stop) {
    return getDecoded<VaultRecordPage>(recordsQuery(after, cursor), std::move(stop));
}

IdentityClient::VaultRecordPage IdentityClient::putRecords(std::int64_t baseRevision,
                                                           const std::vector<JSONObject>& records,
                                                           std::stop_token stop) {
    std::string body = recordsBody(baseRevision, records, vaultAccountId());
    return decodeAnswer<VaultRecordPage>(send("PUT", kRecordsPath, std::move(body), true, true, std::move(stop)));
}

VaultSnapshot IdentityClient::putSnapshot(const VaultSnapshot& snapshot, bool force, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(3)
                               .add("snapshot", snapshot.integerMilliseconds().toJSON())
                               .add("force", force)
                               .addIfPresent("vaultAccountId", vaultAccountId())
                               .build();
    auto answer = sendDecoded<SyncResponse>("PUT", kSnapshotPath, body, true, std::move(stop));
    return answer.snapshot ? std::move(*answer.snapshot) : snapshot;
}

}  // namespace vevu
