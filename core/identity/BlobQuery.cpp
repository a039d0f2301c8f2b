/*
 * Builds the pieces of a blob request's query and measures what each id costs in it.
 */
#include "identity/BlobQuery.hpp"

#include "platform/text/PercentEncoding.hpp"
#include "platform/url/Url.hpp"

namespace vevu::detail {

std::string escapedBlobId(std::string_view id) { return url::percentEncoded(id); }

// Counts a comma for every id, so the sum over a list is one more than the joined text: "a,b"
// escapes to "a%2Cb" and costs 6.
std::size_t blobIdCost(std::string_view id) { return escapedBlobId(id).size() + 1; }

std::string joinedBlobIds(const std::vector<std::string>& ids) {
    std::string joined;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) joined.push_back(',');
        joined += escapedBlobId(ids[i]);
    }
    return joined;
}

std::string sharedBrainSuffix(const std::optional<std::string>& shared) {
    // An empty id is treated like an absent one, so no bare "&shared=" is sent.
    if (!shared || shared->empty()) return {};
    auto encoded = text::percentEncodeKeepingAlphanumerics(*shared);
    return "&shared=" + (encoded ? std::move(*encoded) : url::percentEncoded(*shared));
}

}  // namespace vevu::detail
