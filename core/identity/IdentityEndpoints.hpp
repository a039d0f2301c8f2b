// The three services the app talks to (identity, web app, ingest), chosen
// once at launch and handed to the clients. Two sets exist: the hosted
// services, and development services on this computer's loopback address
// that a launch argument selects when the caller allows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/Url.hpp"

namespace vevu {

struct IdentityEndpoints {
    url::Url origin;        // the identity service; request paths resolve against it
    url::Url webOrigin;     // the web app; pages are appended to it
    url::Url ingestOrigin;  // the ingest service

    static constexpr std::string_view localServicesArgument = "-VevuLocalServices";
    static constexpr std::string_view localPortOffsetArgument = "-VevuLocalPortOffset";
    // The local identity service listens on this port plus the offset, the
    // ingest service one above it; the web app does not move.
    static constexpr int localIdentityPort = 43130;
    static constexpr int localIngestPort = 43131;
    static constexpr int localWebPort = 43127;
    static constexpr std::int64_t maxLocalPortOffset = 1000;

    // The hosted services, from the settings in ServiceHosts.hpp. Made once, on
    // first use, from whichever thread asks first.
    [[nodiscard]] static const IdentityEndpoints& production();
    // local(0), made once on first use.
    [[nodiscard]] static const IdentityEndpoints& local();
    // The development services on 127.0.0.1. Callers pass offsets from 0 to
    // 1000; any other offset counts as 0.
    [[nodiscard]] static IdentityEndpoints local(std::int64_t portOffset);

    // The endpoints for a process launched with these arguments (program
    // path first). The local set only when `allowLocal` and an argument is
    // exactly "-VevuLocalServices"; its offset is the value after the first
    // "-VevuLocalPortOffset", when that is a decimal integer from 0 to 1000.
    [[nodiscard]] static IdentityEndpoints resolved(const std::vector<std::string>& arguments, bool allowLocal);

    // True exactly when the identity origin's host is the text "127.0.0.1".
    [[nodiscard]] bool isLocal() const;
    // The web app's subscription page: web origin + "/subscribe".
    [[nodiscard]] url::Url subscribeURL() const;
    // The web app's account settings: web origin + "/settings/account".
    [[nodiscard]] url::Url accountSettingsURL() const;

    // Whether a storage address the identity service hands out may be used:
    // https always, plain http only while talking to the local services.
    [[nodiscard]] bool acceptsStorageURL(const url::Url& url) const;

    friend bool operator==(const IdentityEndpoints&, const IdentityEndpoints&) = default;
};

}  // namespace vevu
