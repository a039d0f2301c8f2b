/*
 * Fetches the share list, narrows it to the given note and then to links not yet expired, and
 * sends the DELETEs from that narrowed copy. The whole list is decoded before the first DELETE, so
 * one entry that does not read ends the call with nothing stopped.
 */
#include "shared/ThoughtShares.hpp"

#include <string>

#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/PercentEncoding.hpp"

namespace vevu {

namespace {

constexpr std::string_view kSharesPath = "/v1/shares";

struct Listing {
    std::vector<ThoughtShareLink> shares;

    static Listing fromJSON(const JSONValue& json) {
        return {JSONObjectReader(json).required<std::vector<ThoughtShareLink>>("shares")};
    }
};

std::string encoded(std::string_view id) {
    // An id such as "a/b" becomes "a%2Fb", so it stays one path segment or one query value.
    return text::percentEncodeKeepingAlphanumerics(id, "-_.").value_or(std::string(id));
}

}  // namespace

ThoughtShareLink ThoughtShareLink::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("id"), in.required<std::string>("noteId"), in.optional<double>("expiresAt")};
}

std::vector<ThoughtShareLink> ThoughtShares::live(const std::vector<ThoughtShareLink>& links, double now) {
    std::vector<ThoughtShareLink> kept;
    for (const ThoughtShareLink& link : links) {
        // The expiry moment itself counts as expired: with expiresAt 1000 a link is kept at 999
        // and dropped at 1000.
        if (!link.expiresAt || now < *link.expiresAt) kept.push_back(link);
    }
    return kept;
}

std::size_t stopShares(IdentityClient& client, std::string_view noteId, double now, std::stop_token stop) {
    const std::string listPath = std::string(kSharesPath) + "?noteId=" + encoded(noteId);
    const Listing listing = client.getDecoded<Listing>(listPath, stop);
    std::vector<ThoughtShareLink> ofNote;
    for (const ThoughtShareLink& link : listing.shares) {
        // Checked again here, so the DELETEs do not depend on how the service applied the query.
        if (textEqual(link.noteId, noteId)) ofNote.push_back(link);
    }
    const std::vector<ThoughtShareLink> stopping = ThoughtShares::live(ofNote, now);
    for (const ThoughtShareLink& link : stopping) {
        (void)client.send("DELETE", std::string(kSharesPath) + "/" + encoded(link.id), std::nullopt, true, false, stop);
    }
    return stopping.size();
}

}  // namespace vevu
