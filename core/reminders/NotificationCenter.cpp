/*
 * Supplies the fixed error texts and derives the id listing from the virtual request listing, so
 * an implementation provides just the latter.
 */
#include "reminders/NotificationCenter.hpp"

#include <utility>

namespace vevu {
namespace {

const char* describe(NotificationError::Kind kind) noexcept {
    switch (kind) {
        case NotificationError::Kind::refused: return "the notification centre refused this app";
        case NotificationError::Kind::invalid: return "the notification request cannot be scheduled";
        case NotificationError::Kind::unavailable: return "the notification centre cannot be reached";
        case NotificationError::Kind::notStored: return "the notification centre could not store its requests";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "the notification centre failed";
}

}  // namespace

NotificationError::NotificationError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

void NotificationCenter::pendingRequestIds(IdsReply reply) {
    pendingRequests([reply = std::move(reply)](std::vector<NotificationRequest> requests) {
        std::vector<std::string> ids;
        ids.reserve(requests.size());
        // The requests belong to this lambda, so their identifiers can be moved out.
        for (NotificationRequest& request : requests) ids.push_back(std::move(request.identifier));
        // Calling an empty std::function would throw, and callers may pass one.
        if (reply) reply(std::move(ids));
    });
}

}  // namespace vevu
