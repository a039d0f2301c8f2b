// The blob area of the identity service: sealed attachment files kept per
// account by id, uploaded by ticket (a one-time storage address on this same
// server takes the bytes, a confirm files them) or inline, and read back by
// links to storage or inline.
//
//   POST /v1/sync/blobs/{id}/upload   {"noteId", "byteLength", "vaultAccountId"?}
//                                     -> {"upload", "url"}
//   PUT  /storage/uploads/{token}     the blob bytes (0x01 form); no session
//   POST /v1/sync/blobs/{id}/confirm  {"upload", "noteId"?, "updatedAt"?, "vaultAccountId"?}
//   PUT  /v1/sync/blobs/{id}          {"noteId", "updatedAt", "envelope", "vaultAccountId"?}
//   GET  /v1/sync/blobs?ids=a,b[&delivery=url][&shared=s]
//                                     -> {"blobs": [{"attachmentId", "envelope"}]}, or with
//                                        url delivery [{"attachmentId", "url"}] / envelopes
//   GET  /storage/blobs/{token}       a linked blob's bytes, once; no session
//
// Ids in the query are percent-encoded and joined with literal commas. A
// request of more than one id whose id list is longer than 1600 bytes (with
// a comma per id), or with more than 100 ids (50 inline), is refused with
// 400. With "shared", the files are the shared brain's (kept under
// sharedBlobOwner of its id): 404 for a brain the caller is not a member of.
//
// Flags:
//   blobs.directUploadOff  true: tickets are refused (409 "direct_upload_off")
//   blobs.quotaBytes       n: an account holds at most n bytes of blobs; an
//                          upload past it is refused (413 "storage_full")
//   blobs.storagePutFails  true: storage PUTs answer 500 and keep nothing
//   blobs.storageGetFails  true: storage GETs answer 500
//   blobs.badLinkBytes     true: storage GETs serve bytes that are no blob
//   blobs.linkFormat       "json": links serve 0x02 and the envelope's JSON
//                          (default: the 0x01 form)
//   blobs.delivery         url delivery answers "links" (default),
//                          "envelopes", or "mixed" (link, envelope, link, ...)
//
// Control: GET /_fake/blobs/{account} lists an account's blobs;
// PUT /_fake/blobs/{account}/{id} {"envelope", "noteId"?, "updatedAt"?}
// files one directly.
#include <cmath>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeBlobBytes.hpp"
#include "FakeBlobStore.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSharedBrainStore.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fake {

namespace {

constexpr std::size_t kMostLinkedIds = 100;
constexpr std::size_t kMostInlineIds = 50;
constexpr std::size_t kLongestIdList = 1600;

// "http://<host>" of this server as the client reached it.
std::string originOf(const FakeRequest& request) {
    const auto host = request.header("Host");
    if (!host || host->empty()) answer(FakeResponse::error(400, "The request names no host."));
    return "http://" + *host;
}

// Refuses a blob of `size` that would take the account past its quota.
void requireRoom(const FakeBlobStore& blobs, const FakeState& state, const FakeAccount& account,
                 const std::string& blobId, std::int64_t size) {
    const JSONValue* quota = state.flag("blobs.quotaBytes");
    if (!quota || !quota->numberValue()) return;
    const double wanted = static_cast<double>(blobs.sizeHeld(account.id, blobId)) + static_cast<double>(size);
    if (wanted > *quota->numberValue()) {
        answer(FakeResponse::refusal(413, "storage_full", "Your storage is full."));
    }
}

// The ids of a blob request, as sent: the raw "ids" member split at its
// literal commas, each then percent-decoded.
struct IdList {
    std::vector<std::string> ids;
    std::size_t sentBytes = 0;  // the escaped list as sent
};

IdList idsOf(const FakeRequest& request) {
    IdList list;
    const std::string query = request.query.value_or("");
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('&'), rest.size());
        const std::string_view item = rest.substr(0, end);
        if (item.starts_with("ids=")) {
            std::string_view raw = item.substr(4);
            list.sentBytes = raw.size();
            while (true) {
                const std::size_t comma = raw.find(',');
                list.ids.push_back(percentDecode(raw.substr(0, comma)));
                if (comma == std::string_view::npos) break;
                raw.remove_prefix(comma + 1);
            }
            return list;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    answer(FakeResponse::error(400, "\"ids\" is missing."));
}

// Refuses an id list over the bounds a client's grouping keeps.
void requireWithinBounds(const IdList& list, bool linked) {
    if (list.ids.size() > (linked ? kMostLinkedIds : kMostInlineIds)) {
        answer(FakeResponse::error(400, "Too many ids in one request."));
    }
    if (list.ids.size() > 1 && list.sentBytes + 1 > kLongestIdList) {
        answer(FakeResponse::error(400, "The id list is too long."));
    }
}

JSONValue envelopeEntry(const std::string& id, const FakeBlob& blob) {
    return JSONObjectBuilder(2).add("attachmentId", id).add("envelope", blob.envelope()).build();
}

// Whether url delivery answers this entry (the n-th answered) with a link.
bool answersWithLink(const FakeState& state, std::size_t n) {
    const JSONValue* delivery = state.flag("blobs.delivery");
    const std::string* mode = delivery ? delivery->stringValue() : nullptr;
    if (mode && *mode == "envelopes") return false;
    if (mode && *mode == "mixed") return n % 2 == 0;
    return true;
}

// Whose blobs a request reads: the caller's, or with "shared" the shared
// brain's, when the caller is a member of it.
std::string blobOwnerOf(const FakeRequest& request, FakeState& state, const FakeAccount& account) {
    const auto shared = request.queryItem("shared");
    if (!shared) return account.id;
    (void)state.store<FakeSharedBrainStore>(FakeSharedBrainStore::kName).requireMember(*shared, account.id);
    return sharedBlobOwner(*shared);
}

FakeResponse listBlobs(FakeRequest& request, FakeState& state, FakeBlobStore& blobs) {
    const FakeAccount& account = requireAccount(request, state);
    const bool linked = request.queryItem("delivery") == "url";
    const IdList list = idsOf(request);
    requireWithinBounds(list, linked);
    const std::string owner = blobOwnerOf(request, state, account);
    JSONArray entries;
    for (const std::string& id : list.ids) {
        const FakeBlob* blob = blobs.find(owner, id);
        if (!blob) continue;
        if (linked && answersWithLink(state, entries.size())) {
            const std::string token = blobs.openLink({owner, id});
            entries.push_back(JSONObjectBuilder(2)
                                  .add("attachmentId", id)
                                  .add("url", originOf(request) + "/storage/blobs/" + token)
                                  .build());
        } else {
            entries.push_back(envelopeEntry(id, *blob));
        }
    }
    return FakeResponse::json(JSONObjectBuilder(1).add("blobs", JSONValue(std::move(entries))).build());
}

FakeResponse serveLinkedBlob(FakeRequest& request, FakeState& state, FakeBlobStore& blobs) {
    if (state.flagIsTrue("blobs.storageGetFails")) return FakeResponse::error(500, "Storage failed.");
    const auto link = blobs.takeLink(request.parameter("token"));
    const FakeBlob* blob = link ? blobs.find(link->accountId, link->blobId) : nullptr;
    if (!blob) return FakeResponse::error(404, "No such blob.");
    FakeResponse response;
    response.contentType = "application/octet-stream";
    const JSONValue* format = state.flag("blobs.linkFormat");
    const bool asJSON = format && format->stringValue() && *format->stringValue() == "json";
    response.body = state.flagIsTrue("blobs.badLinkBytes") ? "\x03not a blob" : blob->storageBytes(asJSON);
    return response;
}

FakeResponse issueTicket(FakeRequest& request, FakeState& state, FakeBlobStore& blobs) {
    const FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    requireVaultOwner(body, account);
    const std::string blobId = request.parameter("id");
    const auto noteId = member<std::string>(body, "noteId");
    const auto byteLength = member<std::int64_t>(body, "byteLength");
    if (byteLength < 0) return FakeResponse::error(400, "\"byteLength\" is negative.");
    if (state.flagIsTrue("blobs.directUploadOff")) {
        return FakeResponse::refusal(409, "direct_upload_off", "Direct upload is off.");
    }
    requireRoom(blobs, state, account, blobId, byteLength);
    const auto opened = blobs.openTicket({account.id, blobId, noteId, byteLength, std::nullopt});
    return FakeResponse::json(JSONObjectBuilder(2)
                                  .add("upload", opened.upload)
                                  .add("url", originOf(request) + "/storage/uploads/" + opened.storageToken)
                                  .build());
}

FakeResponse takeUpload(FakeRequest& request, FakeState& state, FakeBlobStore& blobs) {
    if (state.flagIsTrue("blobs.storagePutFails")) return FakeResponse::error(500, "Storage failed.");
    FakeUploadTicket* ticket = blobs.takeStorageToken(request.parameter("token"));
    if (!ticket) return FakeResponse::error(404, "No such upload address.");
    ticket->received = std::move(request.body);
    FakeResponse response;
    response.contentType = "text/plain";
    return response;
}

FakeResponse confirmUpload(FakeRequest& request, FakeState& state, FakeBlobStore& blobs) {
    const FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    requireVaultOwner(body, account);
    const auto upload = member<std::string>(body, "upload");
    const std::string blobId = request.parameter("id");
    const FakeUploadTicket* ticket = blobs.ticket(upload);
    if (!ticket || ticket->accountId != account.id || ticket->blobId != blobId) {
        return FakeResponse::error(404, "No such upload.");
    }
    if (!ticket->received) return FakeResponse::error(400, "The upload has not arrived.");
    if (static_cast<std::int64_t>(ticket->received->size()) != ticket->byteLength) {
        return FakeResponse::error(400, "The upload is not the size its ticket named.");
    }
    if (!isBlobBytes(*ticket->received)) return FakeResponse::error(400, "The upload is not a blob.");
    FakeBlob blob =
        FakeBlob::fromBytes(optionalMember<std::string>(body, "noteId").value_or(ticket->noteId),
                            optionalMember<double>(body, "updatedAt").value_or(0), std::move(*ticket->received));
    requireRoom(blobs, state, account, blobId, blob.size());
    blobs.put(account.id, blobId, std::move(blob));
    blobs.closeTicket(upload);
    state.markChanged(FakeBlobStore::kName);
    return FakeResponse::ok();
}

FakeResponse putInline(FakeRequest& request, FakeState& state, FakeBlobStore& blobs) {
    const FakeAccount& account = requireAccount(request, state);
    const JSONObject body = request.jsonObjectBody();
    requireVaultOwner(body, account);
    const std::string blobId = request.parameter("id");
    FakeBlob blob = FakeBlob::fromEnvelope(member<std::string>(body, "noteId"), member<double>(body, "updatedAt"),
                                           JSONValue(member<JSONObject>(body, "envelope")));
    requireRoom(blobs, state, account, blobId, blob.size());
    blobs.put(account.id, blobId, std::move(blob));
    state.markChanged(FakeBlobStore::kName);
    return FakeResponse::ok();
}

void registerBlobControl(FakeService& service, FakeBlobStore& blobs) {
    service.control.add("GET", "/_fake/blobs/{account}", [&blobs](FakeRequest& request, FakeState&) {
        JSONObject listed;
        if (const auto* held = blobs.blobsOf(request.parameter("account"))) {
            for (const auto& [id, blob] : *held) listed.append(id, blob.toJSON());
        }
        return FakeResponse::json(JSONObjectBuilder(1).add("blobs", JSONValue(std::move(listed))).build());
    });
    service.control.add("PUT", "/_fake/blobs/{account}/{id}", [&blobs](FakeRequest& request, FakeState& state) {
        const JSONObject body = request.jsonObjectBody();
        blobs.put(request.parameter("account"), request.parameter("id"),
                  FakeBlob::fromEnvelope(optionalMember<std::string>(body, "noteId").value_or("note-fake"),
                                         optionalMember<double>(body, "updatedAt").value_or(0),
                                         JSONValue(member<JSONObject>(body, "envelope"))));
        state.markChanged(FakeBlobStore::kName);
        return FakeResponse::ok();
    });
}

}  // namespace

void registerBlobRoutes(FakeService& service) {
    auto& blobs = service.state.addStore<FakeBlobStore>(FakeBlobStore::kName);
    service.routes.add("GET", "/v1/sync/blobs", withStore(blobs, &listBlobs));
    service.routes.add("PUT", "/v1/sync/blobs/{id}", withStore(blobs, &putInline));
    service.routes.add("POST", "/v1/sync/blobs/{id}/upload", withStore(blobs, &issueTicket));
    service.routes.add("POST", "/v1/sync/blobs/{id}/confirm", withStore(blobs, &confirmUpload));
    service.routes.add("PUT", "/storage/uploads/{token}", withStore(blobs, &takeUpload));
    service.routes.add("GET", "/storage/blobs/{token}", withStore(blobs, &serveLinkedBlob));
    registerBlobControl(service, blobs);
}

}  // namespace vevu::fake
