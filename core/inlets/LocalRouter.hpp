// The loopback protocol above the bytes: which requests exist and in which
// order a request is judged.
//
//   any method and path, token missing or wrong   unauthorized
//   GET /catalog                                   catalog
//   POST /capture, body {id, text}                 capture
//   POST /capture, any other body                  badRequest
//   anything else                                  notFound
//
// The token is judged first, so an unknown path with a wrong token is
// unauthorized, never notFound: nothing about the interface shows without it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inlets/LocalHttpRequest.hpp"
#include "inlets/LocalRoute.hpp"

namespace vevu::LocalRouter {

// The error text of an unreadable capture body.
inline constexpr std::string_view kExpectedCaptureBody = "Expected { id, text }.";

// The body of POST /capture: a JSON object whose "id" and "text" are strings,
// null or missing (null and missing are both absent). Other keys are ignored;
// the content type is not looked at.
struct CaptureBody {
    std::optional<std::string> id;
    std::optional<std::string> text;

    // Nothing for a body that is not JSON (an empty one, bytes that are not
    // UTF-8), not an object, or holds "id" or "text" of another type.
    [[nodiscard]] static std::optional<CaptureBody> read(std::string_view body);

    bool operator==(const CaptureBody&) const = default;
};

// Never fails. The method and path are those of the parser: the method
// upper-cased, the path without its query and one trailing "/".
[[nodiscard]] LocalRoute route(const LocalHttpRequest& request, std::string_view token);

}  // namespace vevu::LocalRouter
