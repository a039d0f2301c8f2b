#include "FakeBlobStore.hpp"

#include "FakeState.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

JSONValue FakeBlob::toJSON() const {
    return JSONObjectBuilder(4)
        .add("noteId", noteId)
        .add("updatedAt", updatedAt)
        .add("envelope", envelope)
        .add("size", size)
        .build();
}

FakeBlob FakeBlob::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("noteId"), in.required<double>("updatedAt"), in.required<JSONValue>("envelope"),
            in.required<std::int64_t>("size")};
}

const FakeBlob* FakeBlobStore::find(std::string_view accountId, std::string_view blobId) const {
    const auto* blobs = blobsOf(accountId);
    if (!blobs) return nullptr;
    const auto found = blobs->find(blobId);
    return found == blobs->end() ? nullptr : &found->second;
}

void FakeBlobStore::put(const std::string& accountId, const std::string& blobId, FakeBlob blob) {
    blobs_[accountId].insert_or_assign(blobId, std::move(blob));
}

const std::map<std::string, FakeBlob, std::less<>>* FakeBlobStore::blobsOf(std::string_view accountId) const {
    const auto found = blobs_.find(accountId);
    return found == blobs_.end() ? nullptr : &found->second;
}

std::int64_t FakeBlobStore::sizeHeld(std::string_view accountId, std::string_view replacing) const {
    std::int64_t held = 0;
    if (const auto* blobs = blobsOf(accountId)) {
        for (const auto& [id, blob] : *blobs) {
            if (id != replacing) held += blob.size;
        }
    }
    return held;
}

FakeBlobStore::OpenedTicket FakeBlobStore::openTicket(FakeUploadTicket ticket) {
    OpenedTicket opened{FakeState::newToken(), FakeState::newToken()};
    tickets_.emplace(opened.upload, std::move(ticket));
    storageTokens_.emplace(opened.storageToken, opened.upload);
    return opened;
}

FakeUploadTicket* FakeBlobStore::takeStorageToken(std::string_view storageToken) {
    const auto found = storageTokens_.find(storageToken);
    if (found == storageTokens_.end()) return nullptr;
    const std::string upload = found->second;
    storageTokens_.erase(found);
    return ticket(upload);
}

FakeUploadTicket* FakeBlobStore::ticket(std::string_view upload) {
    const auto found = tickets_.find(upload);
    return found == tickets_.end() ? nullptr : &found->second;
}

void FakeBlobStore::closeTicket(std::string_view upload) {
    if (const auto found = tickets_.find(upload); found != tickets_.end()) tickets_.erase(found);
}

std::string FakeBlobStore::openLink(FakeBlobLink link) {
    std::string token = FakeState::newToken();
    links_.emplace(token, std::move(link));
    return token;
}

std::optional<FakeBlobLink> FakeBlobStore::takeLink(std::string_view token) {
    const auto found = links_.find(token);
    if (found == links_.end()) return std::nullopt;
    FakeBlobLink link = std::move(found->second);
    links_.erase(found);
    return link;
}

JSONValue FakeBlobStore::save() const {
    JSONObject accounts;
    for (const auto& [accountId, blobs] : blobs_) {
        JSONObject byId;
        for (const auto& [id, blob] : blobs) byId.append(id, blob.toJSON());
        accounts.append(accountId, JSONValue(std::move(byId)));
    }
    return JSONObjectBuilder().add("accounts", JSONValue(std::move(accounts))).build();
}

void FakeBlobStore::load(const JSONValue& saved) {
    reset();
    const auto accounts = JSONObjectReader(saved).required<std::map<std::string, std::map<std::string, FakeBlob>>>("accounts");
    for (const auto& [accountId, blobs] : accounts) {
        for (const auto& [id, blob] : blobs) put(accountId, id, blob);
    }
}

void FakeBlobStore::reset() {
    blobs_.clear();
    tickets_.clear();
    storageTokens_.clear();
    links_.clear();
}

}  // namespace vevu::fake
