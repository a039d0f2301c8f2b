#include "storage/BlobFetch.hpp"

#include <algorithm>
#include <optional>

#include "model/TextEquality.hpp"

namespace vevu::BlobFetch {
namespace {

// The known size of an id, never negative; nullopt when unknown.
std::optional<std::int64_t> knownSize(const AttachmentBlobs::Sizes& sizes, const std::string& id) {
    const auto found = sizes.find(canonicalText(id));
    if (found == sizes.end()) return std::nullopt;
    return std::max<std::int64_t>(found->second, 0);
}

}  // namespace

std::vector<Group> groups(const std::vector<std::string>& ids, const AttachmentBlobs::Sizes& sizes,
                          std::int64_t maxFiles, std::int64_t maxBytes) {
    std::vector<Group> result;
    Group current;
    std::int64_t currentBytes = 0;  // never above max(maxBytes, one id's size)
    UniqueIds seen;
    for (const std::string& id : ids) {
        if (!seen.add(id)) continue;
        const std::int64_t size = knownSize(sizes, id).value_or(unknownBytes);
        // Both totals are at least 0, so neither test can overflow.
        const bool joins = !current.empty() && static_cast<std::int64_t>(current.size()) < maxFiles &&
                           currentBytes <= maxBytes && size <= maxBytes - currentBytes;
        if (!current.empty() && !joins) {
            result.push_back(std::move(current));
            current.clear();
            currentBytes = 0;
        }
        current.push_back(id);
        currentBytes += size;
    }
    if (!current.empty()) result.push_back(std::move(current));
    return result;
}

Group backgroundPass(const std::vector<std::string>& ids, const AttachmentBlobs::Sizes& sizes,
                     const BlobFetchBackoff& backoff, double now, const StringSet& skipping) {
    const IdLookup skipped(skipping);
    std::vector<std::string> wanted;
    for (const std::string& id : ids) {
        if (skipped.contains(id) || backoff.waits(id, now)) continue;
        const std::optional<std::int64_t> size = knownSize(sizes, id);
        if (size && *size > backgroundFileBytes) continue;
        wanted.push_back(id);
    }
    std::vector<Group> planned = groups(wanted, sizes, groupFiles, groupBytes);
    return planned.empty() ? Group{} : std::move(planned.front());
}

}  // namespace vevu::BlobFetch
