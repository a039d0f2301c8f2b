// The shared-brain reads of the identity service: the list of the shared
// brains this account belongs to, and the pages of one brain's record log.
//
// Each call goes through the client's shared request path (authorised, a
// 409 is an error), blocks the calling thread, and throws what that path
// throws (IdentityClientError, or the transport's http::HttpExchangeError);
// an answer that does not read fails with `server` and IdentityClientError's
// unreadableAnswerMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/VaultRecord.hpp"
#include "shared/SharedBrainList.hpp"

namespace vevu {

// A brain's records written after the revision asked for, gathered over
// every page, and the log revision the last page that named one reached.
struct SharedBrainRecords {
    std::int64_t head = 0;
    std::vector<VaultRecord> records;  // in log order

    friend bool operator==(const SharedBrainRecords&, const SharedBrainRecords&) = default;
};

// Most pages one read of a brain's log follows. A service that keeps
// handing out cursors past this ends the read with an error.
inline constexpr std::size_t sharedRecordPageLimit = 10'000;

// What a read of a brain's log that never ends fails with (as `server`).
inline constexpr std::string_view endlessRecordsMessage = "The shared brain's changes did not come to an end.";

// "/v1/shared-brains/", the brain id as one path segment
// (IdentityClient::escapePathSegment), then `rest`: the path of a brain's
// resource in every shared-brain call.
[[nodiscard]] std::string sharedBrainPath(std::string_view id, std::string_view rest = {});

// GET "/v1/shared-brains", with "?since=" and the poll token when the token
// is not empty. The token is percent-encoded but for what a query allows
// less "&", "=" and "+", so its ids, ":" and "," arrive as sent.
[[nodiscard]] SharedBrainList sharedBrains(IdentityClient& client, std::string_view since, std::stop_token stop = {});

// Every record of the brain's log after `after`: GET
// "/v1/shared-brains/<id>/records?after=<after>", then the same with
// "&cursor=" and each page's cursor (everything but letters and digits
// percent-encoded) until a page has none. The brain id is one path segment
// (IdentityClient::escapePathSegment). Absent when a page says "legacy":
// the brain is kept as one whole snapshot, and what earlier pages gave is
// dropped. A page's "head" replaces the head, which starts at `after`.
//
// A cursor that comes back a second time, or a read past `pageLimit`
// pages, fails with `server` and endlessRecordsMessage: a log that never
// ends. Any failure loses what was gathered.
[[nodiscard]] std::optional<SharedBrainRecords> sharedBrainRecords(IdentityClient& client, std::string_view id,
                                                                   std::int64_t after,
                                                                   std::size_t pageLimit = sharedRecordPageLimit,
                                                                   std::stop_token stop = {});

}  // namespace vevu
