// Planning the download of attachment blobs this computer lacks: request
// groups bounded by file count and bytes, and the one small group a
// background pass fetches. Nothing here touches the network.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/IdLookup.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/BlobFetchBackoff.hpp"

namespace vevu::BlobFetch {

// Most files in one request group.
inline constexpr std::int64_t groupFiles = 4;
// Most bytes in one request group, unless the group holds a single file.
inline constexpr std::int64_t groupBytes = 8'388'608;
// Largest known size the background pass fetches.
inline constexpr std::int64_t backgroundFileBytes = 16'777'216;
// The size assumed for an id whose size is not known.
inline constexpr std::int64_t unknownBytes = 524'288;

using Group = std::vector<std::string>;

// Splits the ids, in order and each once (its first place counts), into
// groups: an id joins the current group while the group holds fewer than
// `maxFiles` ids and its bytes stay within `maxBytes`; otherwise it starts
// the next group. A single id larger than `maxBytes` forms a group of its
// own. Sizes come from `sizes` (keyed as AttachmentBlobs::sizes keys them),
// else unknownBytes; a negative size counts as 0.
[[nodiscard]] std::vector<Group> groups(const std::vector<std::string>& ids, const AttachmentBlobs::Sizes& sizes,
                                        std::int64_t maxFiles, std::int64_t maxBytes);

// The ids for one background pass: those not skipped, not waiting in the
// back-off at `now` and not known to be larger than backgroundFileBytes,
// grouped by groupFiles and groupBytes; the first group, or none.
[[nodiscard]] Group backgroundPass(const std::vector<std::string>& ids, const AttachmentBlobs::Sizes& sizes,
                                   const BlobFetchBackoff& backoff, double now, const StringSet& skipping);

// The sizes of the given ids, keyed as AttachmentBlobs::sizes keys them.
using SizesOf = std::function<AttachmentBlobs::Sizes(const std::vector<std::string>& ids)>;

// backgroundPass() for ids whose sizes cost a walk over many rows to find:
// `sizesOf` is asked only for the ids the pass looks at, in order, a few at
// first and more while the group is still open.
[[nodiscard]] Group backgroundPass(const std::vector<std::string>& ids, const SizesOf& sizesOf,
                                   const BlobFetchBackoff& backoff, double now, const StringSet& skipping);

}  // namespace vevu::BlobFetch
