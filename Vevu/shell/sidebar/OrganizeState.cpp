/*
 * Gives the key by which an open sheet is matched to a request: a new brain inside "work" is
 * "new-brain-work", one at the top "new-brain-", and an edit without its item an empty string.
 */
#include "Vevu/shell/sidebar/OrganizeState.hpp"

namespace vevu {

std::string OrganizeSheet::id() const {
    switch (kind) {
        case Kind::newBrain: return "new-brain-" + parentId.value_or("");
        case Kind::brain: return brain ? brain->id : std::string();
        case Kind::newTag: return "new-tag-" + parentId.value_or("");
        case Kind::tag: return tag ? tag->id : std::string();
    }
    return {};
}

}  // namespace vevu
