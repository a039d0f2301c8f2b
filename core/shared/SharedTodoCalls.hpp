// The shared-todo writes of the identity service: putting a shared brain's
// todo records against its revision and key epoch, and marking a brain
// seen. Each goes through the client's shared request path (authorised,
// blocking) and throws what that path throws (IdentityClientError, or the
// transport's http::HttpExchangeError). The brain id is one path segment
// (IdentityClient::escapePathSegment).
#pragma once

#include <cstdint>
#include <stop_token>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "shared/SharedTodoPush.hpp"

namespace vevu {

// PUT "/v1/shared-brains/<id>/records" {"baseRevision", "keyEpoch",
// "records"}. A 409 that is not one of the account-level refusals is read
// like any answer. The verdict, first match: "ok" true with a "revision":
// ok; "legacy" true: legacy; "conflict" true: conflict; a "keyEpoch":
// epoch. Anything else, and an answer that does not read (not a JSON
// object, a member of the wrong type), fails with `server` and
// IdentityClientError's unreadableAnswerMessage. A record that cannot be
// written (a non-finite number) throws JSONEncodeError before sending.
[[nodiscard]] SharedTodoWrites::PutAnswer putSharedBrainRecords(IdentityClient& client, std::string_view id,
                                                                std::int64_t baseRevision, std::int64_t keyEpoch,
                                                                const std::vector<JSONObject>& records,
                                                                std::stop_token stop = {});

// POST "/v1/shared-brains/<id>/seen" {"revision"}; a 409 is `conflict`.
// True only when the answer's "unread" is true: a missing or null one, or
// an answer that does not read, is false.
[[nodiscard]] bool markSharedBrainSeen(IdentityClient& client, std::string_view id, std::int64_t revision,
                                       std::stop_token stop = {});

}  // namespace vevu
