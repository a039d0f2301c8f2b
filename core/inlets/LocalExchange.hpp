// Every answer of the loopback protocol as a status and a JSON object. A
// failure carries a single "error" key.
//
//   bytes that do not parse              400 {"error": "Bad request."}
//   header block or body too large       413 {"error": "Payload too large."}
//   token missing or wrong               401 {"error": "unauthorized"}
//   unreadable capture body              400 {"error": "Expected { id, text }."}
//   no such method and path              404 {"error": "not found"}
//   catalog, vault unlocked / locked     200 the catalog / 423 {"error": "locked"}
//   capture filed / queued / sent        200 / 202 / 200 {"id", "status"[, "noteId"]}
//   capture rejected                     400 {"error": the receipt's error}
#pragma once

#include <optional>
#include <string>

#include "inlets/LocalCaptureReceipt.hpp"
#include "inlets/LocalHttpRequest.hpp"
#include "inlets/LocalRoute.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct LocalAnswer {
    int status = 200;
    JSONValue json;

    // The whole response on the wire (LocalHttp::response).
    [[nodiscard]] std::string bytes() const;

    friend bool operator==(const LocalAnswer&, const LocalAnswer&) = default;
};

namespace LocalExchange {

// The catalog while the vault is unlocked and a catalog is given; otherwise
// 423 "locked". Taken by value: a catalog moved in is not copied.
[[nodiscard]] LocalAnswer catalogResponse(bool unlocked, std::optional<JSONValue> catalog);

// By the receipt's status. Only a filed answer carries the note id (when the
// receipt has one); a rejected answer carries no id, and its error defaults
// to "Nothing to vevu".
[[nodiscard]] LocalAnswer captureResponse(const LocalCaptureReceipt& receipt);

// The answers the route decides alone: unauthorized, notFound and badRequest.
// Nothing for catalog and capture, which the vault's state decides.
[[nodiscard]] std::optional<LocalAnswer> routeResponse(const LocalRoute& route);

// The server's own answers for bytes that are no request: invalid and
// tooLarge. Nothing while the request is incomplete or once it is ready.
[[nodiscard]] std::optional<LocalAnswer> parseResponse(const LocalHttpParse& parse);

}  // namespace LocalExchange
}  // namespace vevu
