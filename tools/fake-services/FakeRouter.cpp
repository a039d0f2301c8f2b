/*
 * Finds the handler for a request by walking one list of routes in the order they were added.
 * Patterns are split once, at registration; a request path is split the same way on each dispatch
 * while still encoded, so "%2F" cannot divide a segment. The first route that fits both path and
 * method wins, so a literal route must be added before a parameter route that would also take its
 * path.
 */
#include "FakeRouter.hpp"

#include <stdexcept>

namespace vevu::fake {

namespace {

// The segments after the leading "/": "/v1/me" gives "v1", "me"; "/" gives
// one empty segment.
std::vector<std::string_view> splitPath(std::string_view path) {
    // A trailing slash counts: "/v1/me/" gives "v1", "me" and an empty segment, so it does not
    // match "/v1/me".
    if (path.starts_with('/')) path.remove_prefix(1);
    std::vector<std::string_view> segments;
    while (true) {
        const std::size_t slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return segments;
        path.remove_prefix(slash + 1);
    }
}

bool isParameter(std::string_view segment) {
    // The size test leaves "{}" a literal, as it has no name.
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

bool isRestParameter(std::string_view segment) { return isParameter(segment) && segment.ends_with("...}"); }

std::string parameterName(std::string_view segment) {
    segment = segment.substr(1, segment.size() - 2);
    if (segment.ends_with("...")) segment.remove_suffix(3);
    return std::string(segment);
}

std::string joined(const std::vector<std::string_view>& segments, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < segments.size(); ++i) {
        if (i > from) out.push_back('/');
        out.append(segments[i]);
    }
    return out;
}

}  // namespace

void FakeRouter::add(std::string method, std::string_view pattern, FakeHandler handler) {
    Route route{std::move(method), {}, std::move(handler)};
    for (const std::string_view segment : splitPath(pattern)) route.segments.emplace_back(segment);
    // Segments are compared as text, so "/a/{x}" and "/a/{y}" count as different patterns.
    for (const Route& existing : routes_) {
        if (existing.method == route.method && existing.segments == route.segments) {
            throw std::logic_error("fake route registered twice: " + std::string(pattern));
        }
    }
    routes_.push_back(std::move(route));
}

bool FakeRouter::matches(const Route& route, const std::vector<std::string_view>& segments,
                         std::vector<std::pair<std::string, std::string>>& parameters) {
    parameters.clear();
    for (std::size_t i = 0; i < route.segments.size(); ++i) {
        const std::string& pattern = route.segments[i];
        if (i >= segments.size()) return false;
        // Tested before the plain parameter, whose test a rest segment passes too. Anywhere but
        // last, "{name...}" takes a single segment.
        if (isRestParameter(pattern) && i + 1 == route.segments.size()) {
            parameters.emplace_back(parameterName(pattern), percentDecode(joined(segments, i)));
            return true;
        }
        if (isParameter(pattern)) {
            if (segments[i].empty()) return false;
            parameters.emplace_back(parameterName(pattern), percentDecode(segments[i]));
        } else if (pattern != segments[i]) {
            return false;
        }
    }
    // A path longer than the pattern gets this far with its first segments matched, so the counts
    // decide.
    return route.segments.size() == segments.size();
}

FakeResponse FakeRouter::dispatch(FakeRequest& request, FakeState& state) const {
    const auto segments = splitPath(request.path);
    bool pathKnown = false;
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const Route& route : routes_) {
        if (!matches(route, segments, parameters)) continue;
        // The search goes on, since a later route may take the same path for this method.
        if (route.method != request.method) {
            pathKnown = true;
            continue;
        }
        request.parameters = std::move(parameters);
        return route.handler(request, state);
    }
    return pathKnown ? FakeResponse::error(405, "Method not allowed.") : FakeResponse::error(404, "Not found.");
}

}  // namespace vevu::fake
