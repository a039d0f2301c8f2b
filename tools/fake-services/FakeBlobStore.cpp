/*
 * Holds blobs in memory per account and hands out the random tokens that lead to them. An upload
 * moves from openTicket through takeStorageToken, which finds the ticket to fill, to put and
 * closeTicket once it is confirmed; a download goes from openLink to takeLink and then find. Links
 * and tickets name blobs by id instead of pointing at them, so a blob may be replaced while a link
 * to it is open.
 */
#include "FakeBlobStore.hpp"

#include "FakeBlobBytes.hpp"
#include "FakeState.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fake {

FakeBlob FakeBlob::fromBytes(std::string noteId, double updatedAt, std::string bytes) {
    FakeBlob blob;
    blob.noteId_ = std::move(noteId);
    blob.updatedAt_ = updatedAt;
    // The size is read before the move below empties the string.
    blob.size_ = static_cast<std::int64_t>(bytes.size());
    blob.bytes_ = std::move(bytes);
    return blob;
}

FakeBlob FakeBlob::fromEnvelope(std::string noteId, double updatedAt, JSONValue envelope) {
    FakeBlob blob;
    blob.noteId_ = std::move(noteId);
    blob.updatedAt_ = updatedAt;
    const auto bytes = blobBytesOf(envelope);
    // An envelope without a 0x01 form counts as its JSON text alone, without the 0x02 byte that
    // storageBytes puts in front.
    blob.size_ = static_cast<std::int64_t>(bytes ? bytes->size() : toJSONText(envelope).size());
    blob.envelope_ = std::move(envelope);
    return blob;
}

JSONValue FakeBlob::envelope() const {
    if (!bytes_) return envelope_;
    // Bytes that do not read give a null value here, which is why fromBytes expects them checked
    // beforehand.
    return envelopeOfBlobBytes(*bytes_).value_or(JSONValue());
}

std::string FakeBlob::storageBytes(bool asJSON) const {
    if (bytes_ && !asJSON) return *bytes_;
    if (!asJSON) {
        if (auto bytes = blobBytesOf(envelope_)) return std::move(*bytes);
    }
    // Reached when JSON was asked for or the envelope has no 0x01 form; a blob kept as bytes is
    // first turned back into its envelope.
    return jsonBlobBytesOf(envelope());
}

// Raw bytes are saved as their envelope too, so "form" is what tells fromJSON which of the two to
// rebuild.
JSONValue FakeBlob::toJSON() const {
    return JSONObjectBuilder(5)
        .add("noteId", noteId_)
        .add("updatedAt", updatedAt_)
        .add("envelope", envelope())
        .add("size", size_)
        .add("form", bytes_ ? "bytes" : "envelope")
        .build();
}

FakeBlob FakeBlob::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    auto noteId = in.required<std::string>("noteId");
    const auto updatedAt = in.required<double>("updatedAt");
    auto envelope = in.required<JSONValue>("envelope");
    // The saved "size" is not read, since both factories work it out again. Any form other than
    // "bytes" is taken as an envelope.
    if (in.required<std::string>("form") != "bytes")
        return fromEnvelope(std::move(noteId), updatedAt, std::move(envelope));
    auto bytes = blobBytesOf(envelope);
    if (!bytes) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"envelope"});
    return fromBytes(std::move(noteId), updatedAt, std::move(*bytes));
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
            // Leaving out the blob to be replaced keeps it from counting twice: with blobs of 100
            // and 40 bytes, replacing the second holds 100. An id the account does not have
            // changes nothing.
            if (id != replacing) held += blob.size();
        }
    }
    return held;
}

FakeBlobStore::OpenedTicket FakeBlobStore::openTicket(FakeUploadTicket ticket) {
    // Two separate tokens: the upload handle names the ticket until it is closed, while the
    // storage token only leads to that handle and is used up by the first PUT.
    OpenedTicket opened{FakeState::newToken(), FakeState::newToken()};
    tickets_.emplace(opened.upload, std::move(ticket));
    storageTokens_.emplace(opened.storageToken, opened.upload);
    return opened;
}

FakeUploadTicket* FakeBlobStore::takeStorageToken(std::string_view storageToken) {
    const auto found = storageTokens_.find(storageToken);
    if (found == storageTokens_.end()) return nullptr;
    // Copied because erasing the entry destroys the string it holds. The result is still null when
    // the ticket itself is gone; otherwise the pointer holds until closeTicket or reset.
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
    // The link is moved out before its entry is erased, so a second call with the same token finds
    // nothing.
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
    // Clearing first means saved blobs never mix with held ones, and open tickets and links end as
    // well. If the saved JSON does not decode, the store is left empty.
    reset();
    const auto accounts =
        JSONObjectReader(saved).required<std::map<std::string, std::map<std::string, FakeBlob>>>("accounts");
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
