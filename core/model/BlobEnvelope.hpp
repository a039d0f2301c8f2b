// One attachment blob as the identity service hands it back: the attachment
// it belongs to and its sealed contents.
//
// Coded plainly: both keys are required and must hold a string and an
// envelope object; other keys are ignored.
#pragma once

#include <string>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct BlobEnvelope {
    std::string attachmentId;
    CipherEnvelope envelope;

    // Throws JSONDecodeError. The envelope is taken as it is, valid or not.
    [[nodiscard]] static BlobEnvelope fromJSON(const JSONValue& json);
    // "attachmentId", then "envelope".
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const BlobEnvelope& a, const BlobEnvelope& b);
};

}  // namespace vevu
