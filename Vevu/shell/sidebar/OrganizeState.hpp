// What the sidebar asks the organizer for: the editor sheet to open (a new
// brain or tag, under a parent or at the top, or an existing one) and the
// brain or tag waiting for its removal to be confirmed.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "model/Brain.hpp"
#include "model/Tag.hpp"

namespace vevu {

struct OrganizeSheet {
    enum class Kind { newBrain, brain, newTag, tag };
    Kind kind = Kind::newBrain;
    std::optional<std::string> parentId;  // new ones: the parent, none at the top
    std::optional<Brain> brain;           // brain
    std::optional<Tag> tag;               // tag

    [[nodiscard]] static OrganizeSheet newBrain(std::optional<std::string> parent = std::nullopt) {
        return {Kind::newBrain, std::move(parent), std::nullopt, std::nullopt};
    }
    [[nodiscard]] static OrganizeSheet newTag(std::optional<std::string> parent = std::nullopt) {
        return {Kind::newTag, std::move(parent), std::nullopt, std::nullopt};
    }
    [[nodiscard]] static OrganizeSheet editing(Brain brain) {
        return {Kind::brain, std::nullopt, std::move(brain), {}};
    }
    [[nodiscard]] static OrganizeSheet editing(Tag tag) {
        return {Kind::tag, std::nullopt, std::nullopt, std::move(tag)};
    }

    // "new-brain-" and the parent, the brain's id, "new-tag-" and the
    // parent, the tag's id: an open sheet is kept while this stays.
    [[nodiscard]] std::string id() const;

    bool operator==(const OrganizeSheet&) const = default;
};

using OrganizeRemoval = std::variant<Brain, Tag>;

}  // namespace vevu
