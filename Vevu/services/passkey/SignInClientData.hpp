// The client data of a sign-in as a browser writes it for the relying
// party's own page: {"type":"webauthn.get","challenge":<base64url of the
// challenge>,"origin":"https://<relying party>"}, in that order and in the
// WebAuthn serialisation (only '"', '\' and control characters escaped,
// "/" as it is), so that a service which compares a prefix of the bytes
// reads it too. The authenticator signs its SHA-256; its bytes travel as
// the assertion's clientDataJSON.
#pragma once

#include <span>
#include <string_view>

#include "platform/crypto/Bytes.hpp"

namespace vevu::passkey {

[[nodiscard]] crypto::Bytes signInClientData(std::span<const std::uint8_t> challenge, std::string_view relyingPartyId);

}  // namespace vevu::passkey
