// What a capture reads of the vault's brains, tags and people, worked out
// once for a state of those lists and shared by every capture filed against
// it: brain and tag names slugged and indexed by path, each person's name
// opened, slugged and indexed. A capture then costs what its own text names,
// however large the vault.
//
// A catalog stands for the lists it was made from and never changes. Make
// the next one whenever they change (a capture applied, a sync, an edit):
// made with the catalog before it, it opens only the names of people whose
// stored rows changed, so a person renamed between two captures is found
// under the new name and no longer under the old one.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/MentionPathIndex.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/JSONValue.hpp"
#include "model/Tag.hpp"

namespace vevu {

class CaptureCatalog {
public:
    // `people` are the vault's person rows, opened with `dek`.
    CaptureCatalog(const std::vector<Brain>& brains, const std::vector<Tag>& tags, const JSONArray& people,
                   const SymmetricKey& dek, const CaptureCatalog* earlier = nullptr);

    [[nodiscard]] const MentionCatalog::PathIndex& brains() const noexcept { return brains_; }
    [[nodiscard]] const MentionCatalog::PathIndex& tags() const noexcept { return tags_; }
    [[nodiscard]] const PersonMentions::Directory& people() const noexcept { return people_; }

    // Whether the first brain with exactly this id belongs to a shared brain.
    [[nodiscard]] bool isSharedBrain(const std::string& id) const;

private:
    MentionCatalog::PathIndex brains_;
    MentionCatalog::PathIndex tags_;
    PersonMentions::Directory people_;
    std::unordered_map<std::string, bool> sharedBrains_;
};

}  // namespace vevu
