/*
 * Builds the client data JSON by hand, as a fixed sequence of pieces, because the order and
 * escaping of its bytes matter; only the two variable values go through the string escaper.
 */
#include "Vevu/services/passkey/SignInClientData.hpp"

#include <array>
#include <string>

#include "identity/WebAuthnBase64URL.hpp"

namespace vevu::passkey {
namespace {

// A JSON string in the WebAuthn client data serialisation.
void appendString(std::string& out, std::string_view text) {
    static constexpr std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += '"';
    for (const char c : text) {
        // As a signed char, a UTF-8 byte of 0x80 or more would be negative and pass for a control
        // character.
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (code < 0x20) {
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

crypto::Bytes signInClientData(std::span<const std::uint8_t> challenge, std::string_view relyingPartyId) {
    std::string text = R"({"type":"webauthn.get","challenge":)";
    appendString(text, webauthn::base64URL(challenge));
    text += R"(,"origin":)";
    appendString(text, "https://" + std::string(relyingPartyId));
    text += '}';
    return crypto::Bytes(text.begin(), text.end());
}

}  // namespace vevu::passkey
