// Public share links of thoughts. This app makes none; when a thought is
// deleted it stops every link still live for it on the identity service, so
// a deleted thought stops being readable on the web.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

// One share link as the service lists it.
struct ThoughtShareLink {
    std::string id;
    std::string noteId;
    // Milliseconds since 1970; absent: the link never expires.
    std::optional<double> expiresAt = std::nullopt;

    // "id" and "noteId" are required strings; "expiresAt" may be missing or
    // null, else must be a number. Other keys are ignored. Throws
    // JSONDecodeError.
    [[nodiscard]] static ThoughtShareLink fromJSON(const JSONValue& json);

    friend bool operator==(const ThoughtShareLink&, const ThoughtShareLink&) = default;
};

namespace ThoughtShares {

// The links still live at `now` (no expiry, or `now` strictly before it),
// order kept.
[[nodiscard]] std::vector<ThoughtShareLink> live(const std::vector<ThoughtShareLink>& links, double now);

}  // namespace ThoughtShares

// Stops the note's live links: GET "/v1/shares?noteId=<note id>", then one
// DELETE "/v1/shares/<link id>" per live link of that note, in list order,
// each answered before the next is sent. Both ids are percent-encoded but
// for letters, marks, numbers, "-", "_" and "." (as they are when not
// UTF-8). Listed links of other notes are left alone. Gives the number of
// links stopped.
//
// Throws what the client's shared request path throws, and `server` with
// unreadableAnswerMessage for a list that does not read (no "shares", a link
// without "id" or "noteId"). A failed DELETE ends the call at once: the
// links stopped before it stay stopped, the later ones are not tried.
std::size_t stopShares(IdentityClient& client, std::string_view noteId, double now, std::stop_token stop = {});

}  // namespace vevu
