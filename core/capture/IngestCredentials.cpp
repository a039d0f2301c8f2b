#include "capture/IngestCredentials.hpp"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {
namespace {

struct URLHandleDeleter {
    void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
};

bool isClientIdByte(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool isAbsoluteURL(std::string_view text) {
    // curl stops at a NUL byte; a text holding one is not a URL.
    if (text.empty() || text.find('\0') != std::string_view::npos) return false;
    const std::unique_ptr<CURLU, URLHandleDeleter> url(curl_url());
    if (!url) return false;
    const std::string copy(text);
    // Without a scheme-guessing flag curl refuses relative references; any
    // scheme is accepted, as an origin may name a local service.
    return curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
}

std::optional<IngestCredentials> IngestCredentials::make(std::string token, std::string origin) {
    if (!isAbsoluteURL(origin)) return std::nullopt;
    return IngestCredentials{std::move(token), std::move(origin)};
}

IngestCredentials IngestCredentials::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    auto token = in.required<std::string>("token");
    auto origin = in.required<std::string>("origin");
    if (!isAbsoluteURL(origin)) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"origin"});
    return IngestCredentials{std::move(token), std::move(origin)};
}

JSONValue IngestCredentials::toJSON() const {
    return JSONObjectBuilder(2).add("token", token).add("origin", origin).build();
}

bool isIngestClientId(std::string_view id) noexcept {
    if (id.empty() || id.size() > 100) return false;
    for (const char c : id) {
        if (!isClientIdByte(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace vevu
