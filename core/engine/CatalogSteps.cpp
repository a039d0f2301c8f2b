#include "engine/CatalogSteps.hpp"

#include <algorithm>
#include <unordered_set>

#include "catalog/MentionCatalog.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/Seal.hpp"
#include "model/VevuIds.hpp"

namespace vevu::CaptureEngine::detail {

std::optional<std::string> brainIdFor(const std::optional<std::string>& path, const std::vector<Brain>& brains) {
    return MentionCatalog::brainId(path, brains);
}

std::string filingBrainId(const std::optional<std::string>& path, const std::optional<std::string>& defaultBrainId,
                          const std::vector<Brain>& brains) {
    if (std::optional<std::string> named = brainIdFor(path, brains)) return std::move(*named);
    return defaultBrainId.value_or(std::string(VevuIds::inboxBrain));
}

std::vector<Tag> ensuredTags(const std::vector<std::string>& paths, const std::vector<Tag>& tags, double now) {
    return MentionCatalog::ensureTags(paths, tags, now);
}

std::vector<std::string> tagIdsFor(const std::vector<std::string>& paths, const std::vector<Tag>& tagList) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> taken;
    for (std::optional<std::string>& id : MentionCatalog::nodeIds(paths, MentionCatalog::nodes(tagList))) {
        if (id && taken.insert(*id).second) ids.push_back(std::move(*id));
    }
    return ids;
}

std::vector<StoredTag> sealNewTags(const std::vector<Tag>& tagList, const std::vector<Tag>& given,
                                   const SymmetricKey& dek) {
    std::unordered_set<std::string> givenIds;
    for (const Tag& tag : given) givenIds.insert(tag.id);
    std::vector<StoredTag> sealed;
    for (const Tag& tag : tagList) {
        if (!givenIds.contains(tag.id)) sealed.push_back(Seal::tag(tag, dek));
    }
    return sealed;
}

EnsuredPeople ensurePeople(const std::vector<std::string>& names, const std::vector<JSONValue>& rows,
                           const SymmetricKey& dek, double now) {
    auto ensured = PersonMentions::ensure(names, rows, dek, now);
    return EnsuredPeople{std::move(ensured.people), std::move(ensured.ids)};
}

}  // namespace vevu::CaptureEngine::detail
