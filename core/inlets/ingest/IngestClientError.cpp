/*
 * Builds the ingest client's errors through named factories around one private constructor, which
 * pairs each kind with a fixed diagnostic.
 */
#include "inlets/ingest/IngestClientError.hpp"

#include <utility>

namespace vevu {

IngestClientError::IngestClientError(Kind kind, const char* diagnostic, std::string message)
    : std::runtime_error(diagnostic), kind_(kind), message_(std::move(message)) {}

// The service's text goes into message() and not into what(), so printing the exception does not
// reveal it. The other factories leave the message empty, which reduces their equality to the
// kind.
IngestClientError IngestClientError::server(std::string message) {
    return IngestClientError(Kind::server, "The ingest service refused the request.", std::move(message));
}

IngestClientError IngestClientError::unauthorized() {
    return IngestClientError(Kind::unauthorized, "The ingest service needs a valid token.");
}

IngestClientError IngestClientError::notFound() {
    return IngestClientError(Kind::notFound, "The ingest service does not know what was asked for.");
}

IngestClientError IngestClientError::transport() {
    return IngestClientError(Kind::transport, "No ingest request URL could be made.");
}

IngestClientError IngestClientError::invalidTime() {
    return IngestClientError(Kind::invalidTime, "The nudge time is not a usable number of milliseconds.");
}

}  // namespace vevu
