// The identity service's answer to a request for a phone verification code.
#pragma once

#include <optional>
#include <string>

#include "identity/VevuAccount.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct PhoneCodeRequest {
    std::optional<VevuAccount> account;  // the account after the request
    std::optional<std::string> codeBy;   // passed on as the service sends it

    // Both keys may be missing or null. Fails (JSONDecodeError) only when a
    // present "account" is not an account or a present "codeBy" not a text.
    [[nodiscard]] static PhoneCodeRequest fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const PhoneCodeRequest&, const PhoneCodeRequest&) = default;
};

}  // namespace vevu
