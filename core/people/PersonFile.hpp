// A file kept on a person, or the person's photo. A file read from a stored
// row never holds its bytes: they stay sealed in `stored` until
// VaultPeople::bytes opens them, so reading the people list stays cheap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/AttachmentKind.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu {

struct PersonFile {
    std::string id{};  // "pfile-" and a UUID for a file added to a person
    AttachmentKind kind = AttachmentKind::file;
    std::string mimeType{};
    std::string filename{};
    std::int64_t size = 0;  // bytes
    double createdAt = 0;   // ms since 1970
    // The file entry exactly as it stands in the stored row; present for
    // every file read from a row, and written back unchanged.
    std::optional<JSONValue> stored{};
    // The plain bytes of a file just added and not yet written.
    std::optional<crypto::Bytes> bytes{};

    // Every field; texts by canonical equivalence.
    friend bool operator==(const PersonFile& a, const PersonFile& b);
};

}  // namespace vevu
