/*
 * Builds credentials from parts or from JSON, with the same absolute-URL check on the origin, and
 * judges client ids byte by byte. A refused origin gives nothing from `make` but an exception from
 * `fromJSON`.
 */
#include "capture/IngestCredentials.hpp"

#include <algorithm>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "platform/url/Url.hpp"

namespace vevu {
namespace {

bool isClientIdByte(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::optional<IngestCredentials> IngestCredentials::make(crypto::SecretString token, std::string origin) {
    if (!url::isAbsolute(origin)) return std::nullopt;
    return IngestCredentials{std::move(token), std::move(origin)};
}

IngestCredentials IngestCredentials::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    crypto::SecretString token(in.required<std::string>("token"));
    auto origin = in.required<std::string>("origin");
    if (!url::isAbsolute(origin)) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"origin"});
    return IngestCredentials{std::move(token), std::move(origin)};
}

JSONValue IngestCredentials::toJSON() const {
    // The result holds the token in clear, so a caller must treat this JSON as the secret itself.
    return JSONObjectBuilder(2).add("token", std::string(token.view())).add("origin", origin).build();
}

bool isIngestClientId(std::string_view id) noexcept {
    // The empty id needs its own test, because the character check finds nothing wrong with an
    // empty text.
    return !id.empty() && id.size() <= 100 && !hasInvalidIngestClientIdCharacter(id);
}

bool hasInvalidIngestClientIdCharacter(std::string_view text) noexcept {
    return std::ranges::any_of(text, [](char c) { return !isClientIdByte(static_cast<unsigned char>(c)); });
}

}  // namespace vevu
