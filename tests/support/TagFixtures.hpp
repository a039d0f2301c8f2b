// Tags for the write tests: opened tags with only the fields a test names,
// and a vault holding them sealed, their rows received with a member this
// build does not know.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/Tag.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/VaultWriteFixtures.hpp"

namespace vevu::fixtures::vault {

inline Tag tagNamed(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt,
                    std::optional<std::string> sharedId = std::nullopt) {
    return Tag{std::move(id), std::move(name), std::move(parentId), std::move(sharedId), kBefore};
}

// The snapshot with the tags sealed in its `tags`, every tag row received
// with the unknown member.
inline VaultSnapshot withTags(const VaultSnapshot& snapshot, const std::vector<Tag>& tags) {
    VaultSnapshot sealed = snapshot;
    for (const Tag& tag : tags) sealed.tags.push_back(Seal::tag(tag, key()));
    JSONValue document = sealed.toJSON();
    for (JSONValue& row : *document.objectValue()->find("tags")->arrayValue()) {
        row.objectValue()->set(std::string(kFutureKey), futureValue());
    }
    return VaultSnapshot::fromJSON(document);
}

// Every tag row opened, in order.
inline std::vector<Tag> openedTags(const VaultSnapshot& snapshot) {
    std::vector<Tag> tags;
    for (const StoredTag& row : snapshot.tags) tags.push_back(Seal::openTag(row, key()));
    return tags;
}

}  // namespace vevu::fixtures::vault
