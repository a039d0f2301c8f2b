// The records area of the identity service: each account's vault as a log of
// row records, read in pages after a revision and written against a base
// revision, and as one whole snapshot.
//
//   GET /v1/sync/records?after=N[&cursor=C]
//       -> {"head", "records": [...], "cursor"?}
//   PUT /v1/sync/records  {"baseRevision", "records": [{"collection", "id", ...}], "vaultAccountId"?}
//       -> {"revision", "head"}
//   GET /v1/sync[?blobs=0]
//       -> {"snapshot": {...}}, or {"snapshot": null} when none was written
//   PUT /v1/sync  {"snapshot", "force"?, "vaultAccountId"?}
//       -> {"snapshot": the snapshot as stored}
//
// Reading: the latest record of every key written after N (or after the
// cursor's place), in revision order, at most records.pageSize a page; a
// "cursor" when more follow. Cursors are opaque base64 that always holds
// "+", "/" and "=", and they are read as a web form reads a query, so a "+"
// the client did not escape arrives as a space and the read is refused
// (400). Attachment records (other than removals) carry "byteLength": the
// size of the blob the blob area holds for the id, or 0.
//
// Writing records: each record takes the next revision, and the answer gives
// the new head as "revision" and "head". A base revision behind the head is
// refused with 409 {"conflict": true, "head", "records", "cursor"?}: the
// first page of the read after the base. A "vaultAccountId" naming another
// account is refused with 409 "vault_owner_mismatch".
//
// Writing the snapshot: stored with its "revision" set past both the one
// stored and its own. Unless "force" is true, a snapshot whose "vault"
// differs from the stored one's (other than by a re-wrap under a new
// passphrase: the same "verifier") is refused with 409 "vault_exists", and one
// whose revision is behind the stored one with a plain 409.
//
// Flags:
//   records.legacy          true: the vault is kept only as a whole snapshot;
//                           both record routes answer {"legacy": true}
//   records.pageSize        n: records per page (default 100)
//   records.endlessPages    true: every page of a read has a fresh cursor,
//                           so the read never comes to an end
//   records.requireBlobs    true: a write that adds or changes attachment
//                           records whose blobs the blob area lacks is
//                           refused, 413 "blob_missing" with their "ids"
//   records.maxRecordBytes  n: a record longer than n bytes of JSON is
//                           refused, plain 413
//   records.maxPageBytes    n: a write body longer than n bytes is refused,
//                           plain 413
//
// Control: GET /_fake/records/{account} gives {"log": {"head", "records":
// [{"revision", "record"}]}, "snapshot"?}; POST /_fake/records/{account}
// {"records"} appends as another device would, without any check but the
// records' keys; PUT /_fake/records/{account}/snapshot stores the body as
// the whole snapshot, exactly as sent.
#include <algorithm>
#include <limits>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeBlobStore.hpp"
#include "FakeLogPaging.hpp"
#include "FakeRecordStore.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "model/NumberConversion.hpp"

namespace vevu::fake {

namespace {

constexpr std::size_t kDefaultRecordPageSize = 100;

bool isAttachmentUpsert(const JSONObject& record) {
    const JSONValue* collection = record.find("collection");
    const JSONValue* remove = record.find("remove");
    return collection && collection->stringValue() && *collection->stringValue() == "attachments" &&
           !(remove && remove->boolValue() == true);
}

const std::string& idOf(const JSONObject& record) { return *record.find("id")->stringValue(); }

// The record as a reader gets it: an attachment carries the size of the blob
// held for it.
JSONValue served(const FakeLoggedRecord& logged, const FakeBlobStore& blobs, const std::string& accountId) {
    JSONObject record = logged.record;
    if (isAttachmentUpsert(record)) {
        const FakeBlob* blob = blobs.find(accountId, idOf(record));
        record.set("byteLength", JSONValue(static_cast<double>(blob ? blob->size() : 0)));
    }
    return JSONValue(std::move(record));
}

// The page of the read after `revision`: its records, the head, and a
// cursor when more follow, or always one further on when `endless`.
JSONObjectBuilder pageAfter(const FakeRecordLog& log, std::int64_t revision, FakeState& state,
                            const std::string& accountId, bool endless = false) {
    const auto& blobs = state.store<FakeBlobStore>(FakeBlobStore::kName);
    const auto pageSize =
        static_cast<std::size_t>(countFlag(state, "records.pageSize", 1).value_or(kDefaultRecordPageSize));
    const FakeRecordLog::Slice slice = log.after(revision, pageSize);
    JSONArray records;
    for (const FakeLoggedRecord* logged : slice.records) records.push_back(served(*logged, blobs, accountId));
    JSONObjectBuilder page;
    page.add("head", log.head()).add("records", JSONValue(std::move(records)));
    if (endless) {
        const std::int64_t last = slice.records.empty() ? revision : slice.records.back()->revision;
        page.add("cursor", cursorAt(std::max(last, revision) + 1));
    } else if (slice.more) {
        page.add("cursor", cursorAt(slice.records.back()->revision));
    }
    return page;
}

FakeResponse legacyAnswer() { return FakeResponse::json(JSONObjectBuilder(1).add("legacy", true).build()); }

void requireWithinSizeLimits(const FakeRequest& request, const std::vector<JSONObject>& records,
                             const FakeState& state) {
    if (const auto most = countFlag(state, "records.maxPageBytes", 0)) {
        if (request.body.size() > static_cast<std::size_t>(*most)) {
            answer(FakeResponse::error(413, "That page of records is too large."));
        }
    }
    if (const auto most = countFlag(state, "records.maxRecordBytes", 0)) {
        for (const JSONObject& record : records) {
            if (toJSONText(JSONValue(record)).size() > static_cast<std::size_t>(*most)) {
                answer(FakeResponse::error(413, "A record is too large."));
            }
        }
    }
}

// Refuses attachment records whose blobs have not arrived, naming each id
// once, in record order.
void requireBlobs(const std::vector<JSONObject>& records, FakeState& state, const FakeAccount& account) {
    if (!state.flagIsTrue("records.requireBlobs")) return;
    const auto& blobs = state.store<FakeBlobStore>(FakeBlobStore::kName);
    std::vector<std::string> missing;
    for (const JSONObject& record : records) {
        const std::string& id = idOf(record);
        if (isAttachmentUpsert(record) && !blobs.find(account.id, id) &&
            std::ranges::find(missing, id) == missing.end()) {
            missing.push_back(id);
        }
    }
    if (missing.empty()) return;
    JSONArray ids(missing.begin(), missing.end());
    answer(FakeResponse::refusal(413, "blob_missing", "Some files have not arrived yet.",
                                 JSONObject{{"ids", JSONValue(std::move(ids))}}));
}

FakeResponse readRecords(FakeRequest& request, FakeState& state, FakeRecordStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    if (state.flagIsTrue("records.legacy")) return legacyAnswer();
    std::int64_t revision = revisionParameter(request.queryItem("after"));
    if (const auto cursor = request.formQueryItem("cursor")) revision = std::max(revision, placeOfCursor(*cursor));
    const FakeVault* vault = store.find(account.id);
    static const FakeRecordLog kEmptyLog;
    return FakeResponse::json(
        pageAfter(vault ? vault->log : kEmptyLog, revision, state, account.id, state.flagIsTrue("records.endlessPages"))
            .build());
}

FakeResponse writeRecords(FakeRequest& request, FakeState& state, FakeRecordStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    if (state.flagIsTrue("records.legacy")) return legacyAnswer();
    requireVaultOwner(body, account);
    const auto base = member<std::int64_t>(body, "baseRevision");
    const std::vector<JSONObject> records = loggedRecords(body);
    requireWithinSizeLimits(request, records, state);
    FakeVault& vault = store.vault(account.id);
    if (base < vault.log.head()) {
        return FakeResponse::json(pageAfter(vault.log, base, state, account.id).add("conflict", true).build(), 409);
    }
    requireBlobs(records, state, account);
    const std::int64_t head = vault.log.append(records);
    state.markChanged(FakeRecordStore::kName);
    return FakeResponse::json(JSONObjectBuilder(2).add("revision", head).add("head", head).build());
}

std::int64_t revisionOf(const JSONObject& snapshot) {
    const JSONValue* revision = snapshot.find("revision");
    const auto number = revision ? revision->numberValue() : std::nullopt;
    return number && revision->isNumber() ? int64TowardZero(*number).value_or(0) : 0;
}

// The stored snapshot holds a vault configuration that the written one does
// not carry as it is: another vault for the same account. A configuration
// with the same verifier is the same vault under a new passphrase (the
// verifier is sealed once, under the vault's data key, and every re-wrap
// keeps it).
bool replacesVault(const JSONObject& stored, const JSONObject& written) {
    const JSONValue* vault = stored.find("vault");
    if (!vault || vault->isNull()) return false;
    const JSONValue* writtenVault = written.find("vault");
    if (!writtenVault || *writtenVault == *vault) return !writtenVault;
    const JSONValue* verifier = vault->find("verifier");
    const JSONValue* writtenVerifier = writtenVault->find("verifier");
    return !verifier || !writtenVerifier || *verifier != *writtenVerifier;
}

void withoutAttachmentData(JSONObject& snapshot) {
    JSONValue* rows = snapshot.find("attachments");
    if (!rows || !rows->arrayValue()) return;
    for (JSONValue& row : *rows->arrayValue()) {
        if (JSONObject* fields = row.objectValue()) fields->erase("data");
    }
}

FakeResponse readSnapshot(FakeRequest& request, FakeState& state, FakeRecordStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const FakeVault* vault = store.find(account.id);
    if (!vault || !vault->snapshot)
        return FakeResponse::json(JSONObjectBuilder(1).add("snapshot", JSONValue()).build());
    JSONObject snapshot = *vault->snapshot;
    if (request.queryItem("blobs") == "0") withoutAttachmentData(snapshot);
    return FakeResponse::json(JSONObjectBuilder(1).add("snapshot", JSONValue(std::move(snapshot))).build());
}

FakeResponse writeSnapshot(FakeRequest& request, FakeState& state, FakeRecordStore& store) {
    const FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    requireVaultOwner(body, account);
    JSONObject written = member<JSONObject>(body, "snapshot");
    const bool force = optionalMember<bool>(body, "force").value_or(false);
    FakeVault& vault = store.vault(account.id);
    const std::int64_t stored = vault.snapshot ? revisionOf(*vault.snapshot) : 0;
    if (vault.snapshot && !force) {
        if (replacesVault(*vault.snapshot, written)) {
            return FakeResponse::refusal(409, "vault_exists", "This account already has a vault.");
        }
        if (revisionOf(written) < stored) return FakeResponse::error(409, "The vault changed on the server.");
    }
    const std::int64_t newest = std::max(stored, revisionOf(written));
    if (newest == std::numeric_limits<std::int64_t>::max())
        return FakeResponse::error(400, "The revision is too large.");
    written.set("revision", JSONValue(int64AsJSONNumber(newest + 1)));
    vault.snapshot = written;
    state.markChanged(FakeRecordStore::kName);
    return FakeResponse::json(JSONObjectBuilder(1).add("snapshot", JSONValue(std::move(written))).build());
}

void registerRecordControl(FakeService& service, FakeRecordStore& store) {
    service.control.add("GET", "/_fake/records/{account}", [&store](FakeRequest& request, FakeState&) {
        const FakeVault* vault = store.find(request.parameter("account"));
        static const FakeVault kEmpty;
        const FakeVault& shown = vault ? *vault : kEmpty;
        return FakeResponse::json(
            JSONObjectBuilder(2).add("log", shown.log.toJSON()).addIfPresent("snapshot", shown.snapshot).build());
    });
    service.control.add("POST", "/_fake/records/{account}", [&store](FakeRequest& request, FakeState& state) {
        const std::vector<JSONObject> records = loggedRecords(request.jsonObjectBody());
        const std::int64_t head = store.vault(request.parameter("account")).log.append(records);
        state.markChanged(FakeRecordStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("head", head).build());
    });
    service.control.add("PUT", "/_fake/records/{account}/snapshot", [&store](FakeRequest& request, FakeState& state) {
        store.vault(request.parameter("account")).snapshot = request.jsonObjectBody();
        state.markChanged(FakeRecordStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
    });
}

}  // namespace

void registerRecordRoutes(FakeService& service) {
    auto& store = service.state.addStore<FakeRecordStore>(FakeRecordStore::kName);
    service.routes.add("GET", "/v1/sync/records", withStore(store, &readRecords));
    service.routes.add("PUT", "/v1/sync/records", withStore(store, &writeRecords));
    service.routes.add("GET", "/v1/sync", withStore(store, &readSnapshot));
    service.routes.add("PUT", "/v1/sync", withStore(store, &writeSnapshot));
    registerRecordControl(service, store);
}

}  // namespace vevu::fake
