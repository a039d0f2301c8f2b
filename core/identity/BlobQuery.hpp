// The query of a blob request: "ids=" with the ids each percent-encoded and
// joined by literal commas, and the shared-brain member.
//
// An id keeps only the unreserved letters, digits, "-", ".", "_" and "~";
// everything else, "&", "=", "+" and "," included, is percent-encoded, so an
// id can add no query member, a "+" never reads as a space, and the commas
// that join the ids are the only literal ones.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::detail {

// "/v1/sync/blobs?ids=": where every blob request starts.
inline constexpr std::string_view kBlobsQueryStart = "/v1/sync/blobs?ids=";
// The most bytes of escaped ids and commas in one request.
inline constexpr std::size_t kBlobIdsCostLimit = 1600;

// The id as it stands in the query.
[[nodiscard]] std::string escapedBlobId(std::string_view id);

// The bytes an id adds to a request: its escaped form and a comma.
[[nodiscard]] std::size_t blobIdCost(std::string_view id);

// The escaped ids joined with ",".
[[nodiscard]] std::string joinedBlobIds(const std::vector<std::string>& ids);

// "&shared=" and the id with everything but Unicode letters, marks and
// numbers percent-encoded (a hyphen too), when the id is present and not
// empty; else nothing. An id that is not UTF-8 is encoded byte by byte.
[[nodiscard]] std::string sharedBrainSuffix(const std::optional<std::string>& shared);

}  // namespace vevu::detail
