// Small builders for the catalog tests: notes, tags, brains and people with
// only the fields a test cares about.
#pragma once

#include <optional>
#include <string>

#include "CatalogRowFixtures.hpp"
#include "model/Brain.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu::fixtures::search {

using catalog::tag;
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

inline Brain brain(std::string id, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(id, id, "#6B756E", std::nullopt, std::move(parentId), 0);
}

}  // namespace vevu::fixtures::search
