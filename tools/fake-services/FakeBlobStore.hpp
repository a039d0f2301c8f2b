// The blob area's state: each account's blobs keyed by id, the upload
// tickets waiting for their bytes and confirm, and the one-time storage
// addresses (where a ticket's bytes go, where a link's bytes come from).
// Only the blobs are saved; tickets and addresses live as long as the
// process.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

// One blob as storage holds it: the 0x01 bytes a ticket upload brought, or
// the envelope's JSON object as an inline upload sent it.
class FakeBlob {
public:
    // Bytes that read as an envelope (envelopeOfBlobBytes).
    static FakeBlob fromBytes(std::string noteId, double updatedAt, std::string bytes);
    static FakeBlob fromEnvelope(std::string noteId, double updatedAt, JSONValue envelope);

    [[nodiscard]] const std::string& noteId() const noexcept { return noteId_; }
    [[nodiscard]] double updatedAt() const noexcept { return updatedAt_; }
    // What the blob counts against the account's storage: its 0x01 bytes,
    // or its JSON text when it has no such form.
    [[nodiscard]] std::int64_t size() const noexcept { return size_; }
    // The envelope's JSON object.
    [[nodiscard]] JSONValue envelope() const;
    // What a storage link serves: the 0x01 bytes, or 0x02 and the JSON when
    // asked for or when there is no 0x01 form.
    [[nodiscard]] std::string storageBytes(bool asJSON) const;

    // {"noteId", "updatedAt", "envelope", "size", "form": "bytes"|"envelope"}
    [[nodiscard]] JSONValue toJSON() const;
    static FakeBlob fromJSON(const JSONValue& json);

private:
    FakeBlob() = default;

    std::string noteId_;
    double updatedAt_ = 0;
    std::optional<std::string> bytes_;
    JSONValue envelope_;  // when there are no bytes
    std::int64_t size_ = 0;
};

struct FakeUploadTicket {
    std::string accountId;
    std::string blobId;
    std::string noteId;
    std::int64_t byteLength = 0;
    // The bytes PUT to the storage address; absent until they came.
    std::optional<std::string> received;
};

// Where a storage link points.
struct FakeBlobLink {
    std::string accountId;
    std::string blobId;
};

class FakeBlobStore : public FakeStore {
public:
    static constexpr const char* kName = "blobs";

    [[nodiscard]] const FakeBlob* find(std::string_view accountId, std::string_view blobId) const;
    // Adds the blob, or replaces the one of that id.
    void put(const std::string& accountId, const std::string& blobId, FakeBlob blob);
    // The account's blobs by id.
    [[nodiscard]] const std::map<std::string, FakeBlob, std::less<>>* blobsOf(std::string_view accountId) const;
    // The size of the account's blobs, less the one of `replacing` (the blob
    // an upload would replace).
    [[nodiscard]] std::int64_t sizeHeld(std::string_view accountId, std::string_view replacing) const;

    // A new ticket: its upload handle and its one-time storage token.
    struct OpenedTicket {
        std::string upload;
        std::string storageToken;
    };
    [[nodiscard]] OpenedTicket openTicket(FakeUploadTicket ticket);
    // The ticket whose storage token this is, which takes the token out:
    // a storage address takes one PUT.
    [[nodiscard]] FakeUploadTicket* takeStorageToken(std::string_view storageToken);
    [[nodiscard]] FakeUploadTicket* ticket(std::string_view upload);
    void closeTicket(std::string_view upload);

    // A one-time link token to an account's blob.
    [[nodiscard]] std::string openLink(FakeBlobLink link);
    // Where the link points, which takes the token out.
    [[nodiscard]] std::optional<FakeBlobLink> takeLink(std::string_view token);

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    // account id -> blob id -> blob
    std::map<std::string, std::map<std::string, FakeBlob, std::less<>>, std::less<>> blobs_;
    std::map<std::string, FakeUploadTicket, std::less<>> tickets_;   // upload handle -> ticket
    std::map<std::string, std::string, std::less<>> storageTokens_;  // storage token -> upload handle
    std::map<std::string, FakeBlobLink, std::less<>> links_;         // link token -> blob
};

}  // namespace vevu::fake
