/*
 * Turns typed brain and tag paths into ids by looking up their segments in a path index, and seals
 * or joins tag lists for the capture builds. Nothing here makes a tag, so new tags must be in the
 * index before ids are looked up, or their paths are skipped.
 */
#include "engine/CatalogSteps.hpp"

#include <unordered_set>

#include "catalog/MentionCatalog.hpp"
#include "crypto/Seal.hpp"
#include "model/VevuIds.hpp"

namespace vevu::CaptureEngine::detail {

std::optional<std::string> brainIdFor(const std::optional<std::string>& path, const MentionCatalog::PathIndex& brains) {
    if (!path) return std::nullopt;
    return brains.nodeId(MentionCatalog::pathSegments(*path));
}

std::string filingBrainId(const std::optional<std::string>& path, const std::optional<std::string>& defaultBrainId,
                          const MentionCatalog::PathIndex& brains) {
    // A path that matches no brain falls through to the default just as a missing path does; no
    // error is raised.
    if (std::optional<std::string> named = brainIdFor(path, brains)) return std::move(*named);
    return defaultBrainId.value_or(std::string(VevuIds::inboxBrain));
}

std::vector<std::string> tagIdsFor(const std::vector<std::string>& paths, const MentionCatalog::PathIndex& tags) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> taken;
    for (const std::string& path : paths) {
        std::optional<std::string> id = tags.nodeId(MentionCatalog::pathSegments(path));
        // Two paths reaching the same tag yield one id, at the first one's place; the set copies
        // the id before it is moved.
        if (id && taken.insert(*id).second) ids.push_back(std::move(*id));
    }
    return ids;
}

std::vector<StoredTag> sealTags(const std::vector<Tag>& tags, const SymmetricKey& dek) {
    std::vector<StoredTag> sealed;
    sealed.reserve(tags.size());
    for (const Tag& tag : tags) sealed.push_back(Seal::tag(tag, dek));
    return sealed;
}

std::vector<Tag> joined(const std::vector<Tag>& given, const std::vector<Tag>& made) {
    std::vector<Tag> all;
    all.reserve(given.size() + made.size());
    all.insert(all.end(), given.begin(), given.end());
    all.insert(all.end(), made.begin(), made.end());
    return all;
}

}  // namespace vevu::CaptureEngine::detail
