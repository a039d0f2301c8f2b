#include "shared/SharedBrainContents.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"

namespace vevu {
namespace {

// The first non-empty piece of the address between at signs.
std::optional<std::string_view> firstAddressPiece(std::string_view email) {
    std::size_t start = 0;
    while (start <= email.size()) {
        const std::size_t end = std::min(email.find('@', start), email.size());
        if (end > start) return email.substr(start, end - start);
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

const std::string* SharedBrainContents::assigneeOf(std::string_view todoId) const { return findId(assignees, todoId); }

std::optional<std::string> SharedBrainContents::memberLabel(std::string_view accountId) const {
    for (const SharedBrainMemberView& member : members) {
        if (!textEqual(member.accountId, accountId)) continue;
        return std::string(firstAddressPiece(member.email).value_or(member.email));
    }
    return std::nullopt;
}

// The order of `brains` matters, since the first one without a parent wins.
std::optional<std::string> SharedBrainContents::rootBrainId() const {
    if (brains.empty()) return std::nullopt;
    for (const Brain& brain : brains) {
        if (!brain.parentId) return brain.id;
    }
    return brains.front().id;
}

// The fields are listed by hand, so a new field must be added here or a change in it goes
// unnoticed. Lists are equal only in the same order.
bool operator==(const SharedBrainContents& a, const SharedBrainContents& b) {
    return textEqual(a.id, b.id) && textEqual(a.name, b.name) && textEqual(a.color, b.color) &&
           textEqual(a.emoji, b.emoji) && textEqual(a.role, b.role) && a.locked == b.locked && a.brains == b.brains &&
           a.notes == b.notes && a.todos == b.todos && a.tags == b.tags && a.attachments == b.attachments &&
           a.members == b.members && a.assignees == b.assignees && a.unread == b.unread && a.writable == b.writable &&
           a.pendingTodoIds == b.pendingTodoIds && a.searchFiles == b.searchFiles;
}

}  // namespace vevu
