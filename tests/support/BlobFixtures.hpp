// What a blob call did as the fake saw it, for the blob upload and download
// tests, and sealed envelopes of known bytes (SealedEnvelopes.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/IdentityClientFixture.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu::fixtures {

// One step of a blob call, named by the request the fake received.
inline std::string blobStep(const CapturedRequest& request) {
    const std::string& path = request.path;
    if (path.starts_with("/storage/uploads/")) return "storage PUT";
    if (path.starts_with("/storage/blobs/")) return "storage GET";
    if (path.ends_with("/upload")) return "ticket";
    if (path.ends_with("/confirm")) return "confirm";
    if (request.method == "PUT") return "inline PUT";
    if (path == "/v1/sync/blobs") {
        return request.query && request.query->find("&delivery=url") != std::string::npos ? "linked ids" : "inline ids";
    }
    return request.method + " " + path;
}

// The steps of the captured requests. A request that curl sent once more
// after a dropped connection counts once.
inline std::vector<std::string> blobSteps(const std::vector<CapturedRequest>& requests) {
    std::vector<std::string> steps;
    for (const CapturedRequest& request : requests) {
        std::string step = blobStep(request);
        if (steps.empty() || steps.back() != step || step == "storage GET") steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace vevu::fixtures
