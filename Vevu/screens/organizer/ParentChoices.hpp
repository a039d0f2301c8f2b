// The parents the brain and tag editors offer after "Top level": the user's
// own items in tree order (parents first, siblings by name), each labelled
// with its path ("Work / Clients" for brains, "work/clients" for tags).
//
// A new item may go under any item at the first or second level. An item
// being edited may not go under itself or anything below it, and only where
// it and everything below it stay within three levels: an item with
// children only under a top-level one, an item with grandchildren nowhere.
// Items of shared brains are never offered.
//
// Derived in one pass over an index of the list plus sorting, so a vault of
// thousands of tags costs an editor one short derivation when it opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Brain.hpp"
#include "model/Tag.hpp"

namespace vevu {

struct ParentChoice {
    std::string id;
    std::string label;  // the names from the top down to the item

    friend bool operator==(const ParentChoice&, const ParentChoice&) = default;
};

inline constexpr std::string_view brainPathSeparator = " / ";
inline constexpr std::string_view tagPathSeparator = "/";

// `editedId`: the brain or tag the editor edits; none for a new one.
[[nodiscard]] std::vector<ParentChoice> brainParentChoices(const std::vector<Brain>& brains,
                                                           const std::optional<std::string>& editedId);
[[nodiscard]] std::vector<ParentChoice> tagParentChoices(const std::vector<Tag>& tags,
                                                         const std::optional<std::string>& editedId);

// Whether the id is among the choices.
[[nodiscard]] bool offersParent(const std::vector<ParentChoice>& choices, const std::string& id);

}  // namespace vevu
