/*
 * Builds the request paths for reading shared brains and gathers a brain's paged record log into
 * one result. sharedBrainRecords asks for a page, adds what it holds, and uses its cursor to build
 * the next path through recordsPath, until a page has no cursor or the LogPageTrail refuses to go
 * on.
 */
#include "shared/SharedBrainCalls.hpp"

#include <utility>

#include "identity/LogPageTrail.hpp"
#include "platform/text/PercentEncoding.hpp"

namespace vevu {

namespace {

constexpr std::string_view kSharedBrainsPath = "/v1/shared-brains";

// What a query allows, less "&", "=" and "+" (which a service would read
// as separators or a space): letters, digits and -._~!$'()*,;:@/?.
bool keptInSince(unsigned char byte) {
    static constexpr std::string_view kPunctuation = "-._~!$'()*,;:@/?";
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           kPunctuation.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Works byte by byte, so a two-byte character becomes two escapes. "b1:4,b2:7" passes unchanged,
// while "&" becomes "%26" and a "%" already in the text is escaped too.
std::string encodedSince(std::string_view since) {
    std::string out;
    out.reserve(since.size());
    for (const char c : since) {
        if (keptInSince(static_cast<unsigned char>(c))) {
            out += c;
        } else {
            text::appendPercentEncoded(out, std::string_view(&c, 1));
        }
    }
    return out;
}

// The same `after` is sent with every page; only the cursor moves the read forward.
std::string recordsPath(std::string_view id, std::int64_t after, const std::optional<std::string>& cursor) {
    std::string path = sharedBrainPath(id, "/records?after=" + std::to_string(after));
    if (cursor) {
        // Text that is not UTF-8 has no encoding: the cursor is left off.
        if (const auto encoded = text::percentEncodeKeepingAlphanumerics(*cursor)) path += "&cursor=" + *encoded;
    }
    return path;
}

}  // namespace

std::string sharedBrainPath(std::string_view id, std::string_view rest) {
    return std::string(kSharedBrainsPath) + "/" + IdentityClient::escapePathSegment(id) + std::string(rest);
}

SharedBrainList sharedBrains(IdentityClient& client, std::string_view since, std::stop_token stop) {
    std::string path(kSharedBrainsPath);
    if (!since.empty()) path += "?since=" + encodedSince(since);
    return client.getDecoded<SharedBrainList>(path, std::move(stop));
}

std::optional<SharedBrainRecords> sharedBrainRecords(IdentityClient& client, std::string_view id, std::int64_t after,
                                                     std::size_t pageLimit, std::stop_token stop) {
    SharedBrainRecords gathered{.head = after, .records = {}};
    LogPageTrail trail(pageLimit);
    std::optional<std::string> cursor;
    while (true) {
        // The stop token is copied, not moved, because the next page needs it again.
        auto page = client.getDecoded<SharedRecordPage>(recordsPath(id, after, cursor), stop);
        // An absent or false "legacy" carries on with the paged read.
        if (page.legacy == true) return std::nullopt;
        // A page without a head keeps the last one: starting after 40, a first page with head 45
        // and a second with none give 45.
        if (page.head) gathered.head = *page.head;
        if (page.records) {
            gathered.records.insert(gathered.records.end(), std::make_move_iterator(page.records->begin()),
                                    std::make_move_iterator(page.records->end()));
        }
        if (!page.cursor) return gathered;
        // The cursor is checked before it is followed, so a service that repeats itself cannot
        // keep the loop running.
        if (!trail.follows(*page.cursor)) throw IdentityClientError::server(std::string(endlessRecordsMessage));
        cursor = std::move(page.cursor);
    }
}

}  // namespace vevu
