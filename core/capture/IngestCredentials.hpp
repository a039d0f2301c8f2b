// What it takes to reach the ingest service: the account's ingest token and
// the service's origin. The watch capture hands these to a watch; the ingest
// client of the capture inlets holds them. The token is a secret from end to
// end, so credentials are moved, or copied on purpose with clone().
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"
#include "platform/crypto/SecretString.hpp"

namespace vevu {

struct IngestCredentials {
    crypto::SecretString token;  // never logged
    std::string origin;          // the service's absolute URL, as given

    // Nothing unless `origin` is an absolute URL (a scheme and what follows,
    // as a URL parser accepts it).
    [[nodiscard]] static std::optional<IngestCredentials> make(crypto::SecretString token, std::string origin);

    // A second copy, its token wiped in its own time.
    [[nodiscard]] IngestCredentials clone() const { return {token.clone(), origin}; }

    // "token" and "origin", both required strings; an origin that is not an
    // absolute URL fails. Throws JSONDecodeError.
    [[nodiscard]] static IngestCredentials fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    bool operator==(const IngestCredentials&) const = default;
};

// A client id the ingest service accepts: 1 to 100 UTF-8 bytes without an
// invalid character.
[[nodiscard]] bool isIngestClientId(std::string_view id) noexcept;

// True when a byte of the text is not one of "A"-"Z", "a"-"z", "0"-"9", "_"
// and "-" (so any character outside ASCII counts); false for the empty text.
[[nodiscard]] bool hasInvalidIngestClientIdCharacter(std::string_view text) noexcept;

}  // namespace vevu
