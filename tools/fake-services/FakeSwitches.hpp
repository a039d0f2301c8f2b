// Faults and answers planned by a test for the next requests that match a
// method and a prefix of the request target (path and query, as sent).
//
// POST /_fake/switches takes one switch as JSON:
//   "method"             the method to match; absent: any
//   "path"               prefix of the target ("/v1/sync/records?after=");
//                        absent: "/", every request
//   "skip"               matching requests let through first (default 0)
//   "count"              matching requests acted on after those (default 1)
//   "delaySeconds"       wait before the request takes effect
//   "drop"               "before": close the connection without an answer
//                        and without running the route; "after": run the
//                        route (its change is saved), then close without an
//                        answer; "midway": run the route, then send the
//                        status, the headers and half of the body and close
//   "delayAfterSeconds"  wait after the route ran, before answering
//   "status"             answer this instead of running the route, with
//   "headers"            {name: value} and
//   "body" (text) or "json" (any JSON value, written compactly), repeated
//   "bodyRepeat" times (default 1; for answers larger than a cap), sent in
//   "bodyPieces" pieces (default 1) with "pieceDelaySeconds" before each
//   piece but the first (a slow answer that keeps moving)
// The first switch in order of creation that matches acts; a switch is gone
// once it has acted `count` times. Note that curl, when a reused connection
// closes before any byte of the answer, sends the request once more on a
// new connection: to make a client see a dropped connection, use count 2.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "FakeMessages.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

struct FakeSwitch {
    enum class Drop { none, before, after, midway };

    std::uint64_t id = 0;
    std::optional<std::string> method;
    std::string pathPrefix = "/";
    std::int64_t skip = 0;
    std::int64_t count = 1;
    double delaySeconds = 0;
    double delayAfterSeconds = 0;
    Drop drop = Drop::none;
    std::optional<FakeResponse> answer;

    // Throws FakeAnswer (400) for a switch that does not read or makes no
    // sense (a drop with an answer, a wait over ten minutes, ...).
    [[nodiscard]] static FakeSwitch fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

class FakeSwitches {
public:
    // Gives the switch its id.
    std::uint64_t add(FakeSwitch added);
    // The switch that acts on this request, if any; counts the match.
    [[nodiscard]] std::optional<FakeSwitch> take(const FakeRequest& request);
    [[nodiscard]] JSONValue list() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<FakeSwitch> switches_;
    std::uint64_t nextId_ = 1;
};

}  // namespace vevu::fake
