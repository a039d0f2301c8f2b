/*
 * Turns a parsed loopback request and the expected token into a LocalRoute value, without carrying
 * out anything itself. The bearer check comes first, then the method and path are matched as a
 * pair, and the body is parsed only for POST /capture. An unreadable body ends as an ordinary
 * badRequest result, because CaptureBody::read turns the parser's exception into an empty
 * optional.
 */
#include "inlets/LocalRouter.hpp"

#include "inlets/LocalHttp.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"

namespace vevu::LocalRouter {
namespace {

// A member that is a string, or absent when missing or null; nothing (the
// whole body unreadable) for any other type.
std::optional<std::optional<std::string>> optionalString(const JSONObject& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull()) return std::optional<std::string>();
    if (const std::string* text = value->stringValue()) return std::optional<std::string>(*text);
    return std::nullopt;
}

bool isAuthorized(const LocalHttpRequest& request, std::string_view token) {
    const std::optional<std::string> presented = LocalHttp::bearer(request.headers);
    return presented && LocalHttp::tokensMatch(*presented, token);
}

}  // namespace

std::optional<CaptureBody> CaptureBody::read(std::string_view body) {
    JSONValue json;
    try {
        json = JSONValue::parse(body);
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
    const JSONObject* object = json.objectValue();
    if (object == nullptr) return std::nullopt;
    auto id = optionalString(*object, "id");
    auto text = optionalString(*object, "text");
    // The outer optional is empty only for a wrong type; an absent member leaves just the inner
    // one empty. {"id": null, "text": "a"} is therefore accepted, while {"id": 7} rejects the
    // whole body.
    if (!id || !text) return std::nullopt;
    return CaptureBody{std::move(*id), std::move(*text)};
}

LocalRoute route(const LocalHttpRequest& request, std::string_view token) {
    if (!isAuthorized(request, token)) return LocalRoute::unauthorized();
    if (request.method == "GET" && request.path == "/catalog") return LocalRoute::catalog();
    if (request.method == "POST" && request.path == "/capture") {
        std::optional<CaptureBody> body = CaptureBody::read(request.body);
        if (!body) return LocalRoute::badRequest(std::string(kExpectedCaptureBody));
        // Absent members become empty texts here, so the body {} is still a capture.
        return LocalRoute::capture(body->id.value_or(""), body->text.value_or(""));
    }
    return LocalRoute::notFound();
}

}  // namespace vevu::LocalRouter
