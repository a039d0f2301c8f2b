// The signed-in account as the identity service describes it. The same
// coding serves where the app keeps the account in its local vault record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "identity/AccountPasskey.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct VevuAccount {
    std::string id;  // the vault owner; tells accounts apart
    std::string email;
    std::optional<std::string> handle;
    std::optional<std::string> ingestEmail;  // the capture address on the ingest service
    std::optional<std::string> ingestToken;  // the ingest service's bearer token: a secret, never logged
    std::optional<std::string> timeZone;     // an IANA name
    std::optional<bool> emailVerified;
    std::optional<std::vector<AccountPasskey>> passkeys;
    std::optional<std::string> phone;
    std::optional<bool> phoneVerified;
    std::optional<std::string> pendingPhone;  // waiting for its verification code
    std::optional<bool> smsOptedOut;
    std::optional<std::string> smsNumber;
    std::optional<std::string> smsDisplay;
    std::optional<bool> reviewDemo;

    // "id" and "email" must be texts; every other key may be missing or null
    // (absent), but one of the wrong type makes the record unreadable. Keys
    // not listed are ignored and not kept. Throws JSONDecodeError.
    [[nodiscard]] static VevuAccount fromJSON(const JSONValue& json);
    // The keys in field order; an absent field is left out, never null.
    [[nodiscard]] JSONValue toJSON() const;

    // Field by field: texts by canonical equivalence, an absent field equals
    // only an absent one, passkeys element by element in order.
    friend bool operator==(const VevuAccount& a, const VevuAccount& b);
};

}  // namespace vevu
