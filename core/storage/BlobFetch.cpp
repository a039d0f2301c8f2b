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

// Whether an id of `size` bytes joins a group of `files` ids and `bytes`
// bytes. Both totals are at least 0, so neither test can overflow.
bool joins(std::size_t files, std::int64_t bytes, std::int64_t size, std::int64_t maxFiles, std::int64_t maxBytes) {
    return files > 0 && static_cast<std::int64_t>(files) < maxFiles && bytes <= maxBytes && size <= maxBytes - bytes;
}

struct FirstGroup {
    Group group;
    // No later id can change the group: one did not join, or it is full.
    bool settled = false;
};

// The first group a background pass makes of the ids not skipped and not
// waiting, in order: the ids known to be too large for it left out, each
// id once, grouped as groups() groups them.
FirstGroup firstGroupOf(const std::vector<std::string>& ids, const AttachmentBlobs::Sizes& sizes) {
    FirstGroup first;
    std::int64_t bytes = 0;  // never above max(groupBytes, one id's size)
    UniqueIds seen;
    for (const std::string& id : ids) {
        const std::optional<std::int64_t> known = knownSize(sizes, id);
        if (known && *known > backgroundFileBytes) continue;
        if (!seen.add(id)) continue;
        const std::int64_t size = known.value_or(unknownBytes);
        if (!first.group.empty() && !joins(first.group.size(), bytes, size, groupFiles, groupBytes)) {
            first.settled = true;
            return first;
        }
        first.group.push_back(id);
        bytes += size;
        if (static_cast<std::int64_t>(first.group.size()) >= groupFiles) {
            first.settled = true;
            return first;
        }
    }
    return first;
}

// Whether a background pass may ask for the id at all.
bool isOpen(const std::string& id, const IdLookup& skipped, const BlobFetchBackoff& backoff, double now) {
    return !skipped.contains(id) && !backoff.waits(id, now);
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
        if (!current.empty() && !joins(current.size(), currentBytes, size, maxFiles, maxBytes)) {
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
    std::vector<std::string> open;
    for (const std::string& id : ids) {
        if (isOpen(id, skipped, backoff, now)) open.push_back(id);
    }
    return firstGroupOf(open, sizes).group;
}

Group backgroundPass(const std::vector<std::string>& ids, const SizesOf& sizesOf, const BlobFetchBackoff& backoff,
                     double now, const StringSet& skipping) {
    const IdLookup skipped(skipping);
    std::vector<std::string> open;  // the ids not skipped and not waiting, in order
    std::size_t next = 0;
    for (std::size_t wanted = 2 * static_cast<std::size_t>(groupFiles);; wanted *= 4) {
        for (; next < ids.size() && open.size() < wanted; ++next) {
            if (isOpen(ids[next], skipped, backoff, now)) open.push_back(ids[next]);
        }
        FirstGroup first = firstGroupOf(open, sizesOf(open));
        if (first.settled || next == ids.size()) return std::move(first.group);
    }
}

}  // namespace vevu::BlobFetch
