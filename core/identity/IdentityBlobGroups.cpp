// How blob requests split a list of ids: paths short enough for the service,
// and inline answers of a bounded size. Ids keep their order and duplicates;
// an empty group always takes the next id, so an id over every bound still
// gets a request of its own.
#include <limits>

#include "identity/BlobQuery.hpp"
#include "identity/IdentityClient.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

namespace {

using Group = std::vector<std::string>;

constexpr std::size_t kInlineGroupIds = 50;
constexpr std::int64_t kInlineGroupBytes = 4'194'304;
// What a blob of unknown size is counted as.
constexpr std::int64_t kUnknownBlobBytes = 524'288;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

// The base64 size of the blob's envelope, estimated from the attachment's
// size. A size so large (or so negative) that four times it does not fit
// counts as the largest estimate.
std::int64_t estimatedAnswerBytes(const std::string& id, const IdentityClient::BlobSizes& sizes) {
    const auto found = sizes.find(canonicalText(id));
    if (found == sizes.end()) return kUnknownBlobBytes;
    const std::int64_t size = found->second;
    if (size > kLargest / 4 || size < kSmallest / 4) return kLargest;
    return size * 4 / 3;
}

std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > kLargest - b) return kLargest;
    if (b < 0 && a < kSmallest - b) return kSmallest;
    return a + b;
}

// Closes the current group, when it holds ids, and starts the next.
void closeGroup(std::vector<Group>& groups, Group& current) {
    if (!current.empty()) groups.push_back(std::move(current));
    current = {};
}

}  // namespace

std::vector<Group> IdentityClient::linkedBlobGroups(const std::vector<std::string>& ids, std::size_t limit) {
    std::vector<Group> groups;
    Group current;
    std::size_t cost = 0;
    for (const std::string& id : ids) {
        const std::size_t idCost = detail::blobIdCost(id);
        const bool joins = current.size() < limit && cost + idCost <= detail::kBlobIdsCostLimit;
        if (!current.empty() && !joins) {
            closeGroup(groups, current);
            cost = 0;
        }
        current.push_back(id);
        cost += idCost;
    }
    closeGroup(groups, current);
    return groups;
}

std::vector<Group> IdentityClient::inlineBlobGroups(const std::vector<std::string>& ids, const BlobSizes& sizes) {
    std::vector<Group> groups;
    Group current;
    std::size_t cost = 0;
    std::int64_t estimate = 0;
    for (const std::string& id : ids) {
        const std::size_t idCost = detail::blobIdCost(id);
        const std::int64_t idEstimate = estimatedAnswerBytes(id, sizes);
        const bool joins = current.size() < kInlineGroupIds &&
                           saturatingSum(estimate, idEstimate) <= kInlineGroupBytes &&
                           cost + idCost <= detail::kBlobIdsCostLimit;
        if (!current.empty() && !joins) {
            closeGroup(groups, current);
            cost = 0;
            estimate = 0;
        }
        current.push_back(id);
        cost += idCost;
        estimate = saturatingSum(estimate, idEstimate);
    }
    closeGroup(groups, current);
    return groups;
}

}  // namespace vevu
