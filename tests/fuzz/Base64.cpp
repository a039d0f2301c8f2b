// Base64 as it arrives in envelopes, keys and service answers. Whatever
// decodes encodes to text that decodes to the same bytes; the appending and
// secret forms agree with the plain one; and the input's own bytes survive
// both encodings.
#include <optional>
#include <span>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/crypto/Base64.hpp"

using namespace vevu;
namespace base64 = vevu::crypto::base64;

namespace {

bool sameBytes(const auto& a, const auto& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::span<const std::uint8_t> bytes(data, size);

    const std::optional<crypto::Bytes> decoded = base64::decode(text);
    std::string appended = "x";
    fuzz::require(base64::decodeAppending(text, appended) == decoded.has_value(), "appending decodes the same texts");
    fuzz::require(base64::decodeSecret(text).has_value() == decoded.has_value(),
                  "secret decoding takes the same texts");
    if (decoded) {
        const crypto::Bytes appendedBytes(appended.begin() + 1, appended.end());
        fuzz::require(appendedBytes == *decoded, "appending decodes the same bytes");
        fuzz::require(sameBytes(*base64::decode(base64::encode(*decoded)), *decoded), "decoded bytes survive encoding");
        fuzz::require(text.size() % 4 == 0, "only whole groups decode");
    } else {
        fuzz::require(appended == "x", "a refused text appends nothing");
    }

    if (const std::optional<crypto::Bytes> url = base64::decodeUrl(text)) {
        fuzz::require(sameBytes(*base64::decodeUrl(base64::encodeUrlUnpadded(*url)), *url),
                      "url bytes survive encoding");
    }

    const std::optional<crypto::Bytes> back = base64::decode(base64::encode(bytes));
    fuzz::require(back && sameBytes(*back, bytes), "encoded bytes decode unchanged");
    const std::optional<crypto::Bytes> urlBack = base64::decodeUrl(base64::encodeUrlUnpadded(bytes));
    fuzz::require(urlBack && sameBytes(*urlBack, bytes), "url-encoded bytes decode unchanged");
    return 0;
}
