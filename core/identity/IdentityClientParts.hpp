// The client's private request parts, shared by the files that make up
// IdentityClient (the request layer and the blob calls). Not for other code.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "identity/IdentityClient.hpp"
#include "platform/log/Log.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

// The log of the client's requests and blob calls.
inline constexpr log::Logger identityLog("identity");

// What a request needs of the client's state, read at once under the lock.
struct IdentityClient::Snapshot {
    url::Url origin;
    std::optional<crypto::SecretString> sessionToken;
    std::string userAgent;
    std::optional<std::string> deviceName;
    std::shared_ptr<const http::HttpTransport> session;
    ExchangeLimits limits;
};

struct IdentityClient::PreparedRequest {
    http::HttpRequest request;
    // The token the request carries, if any, to keep it out of error texts.
    crypto::SecretString tokenSent;
};

}  // namespace vevu
