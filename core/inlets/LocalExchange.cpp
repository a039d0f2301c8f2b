/*
 * Maps the outcome of parsing, routing, a catalog request or a capture to a status and a JSON
 * object; it keeps no state and does no input or output. The parse and route mappings give nothing
 * when they do not settle the request themselves, which leaves the answer to the catalog and
 * capture mappings. Refusals share one helper, so they have one shape. Text for the wire is made
 * only when bytes() is called.
 */
#include "inlets/LocalExchange.hpp"

#include <optional>
#include <string>
#include <utility>

#include "inlets/LocalHttp.hpp"

namespace vevu {
namespace {

LocalAnswer failure(int status, std::string error) {
    return {status, JSONObject{{"error", JSONValue(std::move(error))}}};
}

// "noteId" last, when there is one.
JSONValue idAndStatus(const LocalCaptureReceipt& receipt, std::string_view status,
                      const std::optional<std::string>& noteId = std::nullopt) {
    JSONObject body;
    body.append("id", receipt.id);
    body.append("status", status);
    if (noteId) body.append("noteId", *noteId);
    return body;
}

}  // namespace

std::string LocalAnswer::bytes() const { return LocalHttp::response(status, json); }

namespace LocalExchange {

LocalAnswer catalogResponse(bool unlocked, std::optional<JSONValue> catalog) {
    // Both conditions count: an unlocked vault with no catalog also gives 423, and a catalog
    // passed while locked is dropped.
    if (unlocked && catalog) return {200, std::move(*catalog)};
    return failure(423, "locked");
}

LocalAnswer captureResponse(const LocalCaptureReceipt& receipt) {
    switch (receipt.status) {
        case LocalCaptureStatus::filed: return {200, idAndStatus(receipt, "filed", receipt.noteId)};
        case LocalCaptureStatus::queued: return {202, idAndStatus(receipt, "queued")};
        case LocalCaptureStatus::sent: return {200, idAndStatus(receipt, "sent")};
        // Leaves the switch for the 400 below. Without a default label, a compiler can warn when a
        // new status is not handled here.
        case LocalCaptureStatus::rejected: break;
    }
    return failure(400, receipt.error.value_or("Nothing to vevu"));
}

std::optional<LocalAnswer> routeResponse(const LocalRoute& route) {
    switch (route.kind) {
        case LocalRoute::Kind::unauthorized: return failure(401, "unauthorized");
        case LocalRoute::Kind::notFound: return failure(404, "not found");
        case LocalRoute::Kind::badRequest: return failure(400, route.message);
        case LocalRoute::Kind::capture:
        case LocalRoute::Kind::catalog: break;
    }
    return std::nullopt;
}

std::optional<LocalAnswer> parseResponse(const LocalHttpParse& parse) {
    switch (parse.kind) {
        case LocalHttpParse::Kind::invalid: return failure(400, "Bad request.");
        case LocalHttpParse::Kind::tooLarge: return failure(413, "Payload too large.");
        case LocalHttpParse::Kind::ready:
        // Both give nothing, so an empty result does not mean the request is whole: the caller has
        // to look at the kind.
        case LocalHttpParse::Kind::needMore: break;
    }
    return std::nullopt;
}

}  // namespace LocalExchange
}  // namespace vevu
