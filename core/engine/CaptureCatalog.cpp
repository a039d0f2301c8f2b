/*
 * Builds its indexes in the constructor and afterwards only reads them; an earlier catalog lends
 * its people directory to the new one during construction.
 */
#include "engine/CaptureCatalog.hpp"

#include "catalog/MentionCatalog.hpp"

namespace vevu {

CaptureCatalog::CaptureCatalog(const std::vector<Brain>& brains, const std::vector<Tag>& tags, const JSONArray& people,
                               const SymmetricKey& dek, const CaptureCatalog* earlier)
    : brains_(MentionCatalog::nodes(brains)),
      tags_(MentionCatalog::nodes(tags)),
      people_(people, dek, earlier != nullptr ? &earlier->people_ : nullptr) {
    // try_emplace keeps the first entry, so among brains with the same id the first one decides.
    for (const Brain& brain : brains) sharedBrains_.try_emplace(brain.id, brain.sharedId.has_value());
}

// An unknown id counts as not shared.
bool CaptureCatalog::isSharedBrain(const std::string& id) const {
    const auto found = sharedBrains_.find(id);
    return found != sharedBrains_.end() && found->second;
}

}  // namespace vevu
