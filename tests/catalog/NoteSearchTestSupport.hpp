// Small builders for the catalog tests: notes, tags, brains and people with
// only the fields a test cares about.
#pragma once

#include <optional>
#include <string>

#include "model/Brain.hpp"
#include "model/Tag.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu::fixtures::search {

using fixtures::ids;
using fixtures::personNamed;

inline Note note(std::string id, std::string title = "", std::string plainText = "",
                 std::string brainId = "brain-inbox") {
    Note n = fixtures::blankNote(std::move(id));
    n.title = std::move(title);
    n.plainText = std::move(plainText);
    n.brainId = std::move(brainId);
    return n;
}

inline Tag tag(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt,
               std::optional<std::string> sharedId = std::nullopt) {
    return Tag{std::move(id), std::move(name), std::move(parentId), std::move(sharedId), std::nullopt};
}

inline Brain brain(std::string id, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(id, id, "#6B756E", std::nullopt, std::move(parentId), 0);
}

}  // namespace vevu::fixtures::search
