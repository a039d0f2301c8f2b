/*
 * Chooses the set of service URLs the client talks to. resolved() gives the production set unless
 * local services are both allowed and requested in the arguments; only then is a port offset read
 * and applied to loopback addresses. The production set and the default local set are built once,
 * on first use, and handed out by reference.
 */
#include "identity/IdentityEndpoints.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "identity/Billing.hpp"
#include "identity/ServiceHosts.hpp"

namespace vevu {

namespace {

// The parse result is dereferenced unchecked, so callers must pass a port that forms a valid URL.
url::Url loopbackURL(std::int64_t port) {
    // The ports are in range: the offset is at most 1000.
    auto url = url::Url::parse("http://127.0.0.1:" + std::to_string(port));
    return *url;
}

// A decimal 64-bit integer written as the whole text: an optional sign and
// at least one digit, nothing else. Absent beyond the integer's range.
std::optional<std::int64_t> wholeDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulated as a negative number, whose range is the wider one.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. Division truncates toward
        // zero: at -922337203685477580, a next digit of 8 reaches the lowest value exactly, while
        // 9 is refused.
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 is absent without a
    // minus sign but accepted with one.
    if (value == lowest) return std::nullopt;
    return -value;
}

// Reads the argument right after the first occurrence of the flag. A missing, malformed or
// out-of-range value gives 0 and is not clamped to the nearest bound.
std::int64_t portOffset(const std::vector<std::string>& arguments) {
    const auto flag = std::ranges::find(arguments, IdentityEndpoints::localPortOffsetArgument);
    if (flag == arguments.end() || std::next(flag) == arguments.end()) return 0;
    const auto offset = wholeDecimal(*std::next(flag));
    if (!offset || *offset < 0 || *offset > IdentityEndpoints::maxLocalPortOffset) return 0;
    return *offset;
}

}  // namespace

const IdentityEndpoints& IdentityEndpoints::production() {
    static const IdentityEndpoints endpoints{
        hosts::originFromSetting(hosts::identityOrigin),
        hosts::originFromSetting(hosts::webOrigin),
        hosts::originFromSetting(hosts::ingestOrigin),
    };
    return endpoints;
}

const IdentityEndpoints& IdentityEndpoints::local() {
    static const IdentityEndpoints endpoints = local(0);
    return endpoints;
}

// Repeats the range check for direct callers. An offset of 20 moves the identity and ingest ports
// up by 20; the web port stays put.
IdentityEndpoints IdentityEndpoints::local(std::int64_t portOffset) {
    if (portOffset < 0 || portOffset > maxLocalPortOffset) portOffset = 0;
    return IdentityEndpoints{
        loopbackURL(localIdentityPort + portOffset),
        loopbackURL(localWebPort),
        loopbackURL(localIngestPort + portOffset),
    };
}

IdentityEndpoints IdentityEndpoints::resolved(const std::vector<std::string>& arguments, bool allowLocal) {
    if (!allowLocal || std::ranges::find(arguments, localServicesArgument) == arguments.end()) return production();
    return local(portOffset(arguments));
}

// Compares the host text of origin alone, so a name such as localhost does not count.
bool IdentityEndpoints::isLocal() const { return origin.host() == "127.0.0.1"; }

url::Url IdentityEndpoints::subscribeURL() const { return Billing::subscribeURL(webOrigin); }

url::Url IdentityEndpoints::accountSettingsURL() const { return Billing::accountURL(webOrigin); }

bool IdentityEndpoints::acceptsStorageURL(const url::Url& url) const {
    // Plain http passes only with a loopback origin, as the local services are themselves
    // addressed over http.
    return url.scheme() == "https" || (url.scheme() == "http" && isLocal());
}

}  // namespace vevu
