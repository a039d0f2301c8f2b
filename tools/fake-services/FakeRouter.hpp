// Routes of the fake service: a method and a path pattern to a handler.
//
// Patterns are "/"-separated segments: a literal segment matches itself
// exactly (still percent-encoded, as sent); "{name}" matches any one
// non-empty segment and hands it to the handler percent-decoded
// (request.parameter("name")); a last segment "{name...}" matches the rest of
// the path, one segment or more.
//
//     router.add("GET", "/v1/me", handler);
//     router.add("PUT", "/v1/sync/blobs/{id}", handler);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FakeMessages.hpp"

namespace vevu::fake {

class FakeState;

// Runs with the state's lock held; throws FakeAnswer to answer early.
using FakeHandler = std::function<FakeResponse(FakeRequest& request, FakeState& state)>;

class FakeRouter {
public:
    // Throws std::logic_error for a pattern registered twice for a method.
    void add(std::string method, std::string_view pattern, FakeHandler handler);

    // The answer of the route that matches, with request.parameters filled;
    // 404 when no pattern matches the path, 405 when patterns match it for
    // other methods only.
    [[nodiscard]] FakeResponse dispatch(FakeRequest& request, FakeState& state) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        FakeHandler handler;
    };

    [[nodiscard]] static bool matches(const Route& route, const std::vector<std::string_view>& segments,
                                      std::vector<std::pair<std::string, std::string>>& parameters);

    std::vector<Route> routes_;
};

}  // namespace vevu::fake
