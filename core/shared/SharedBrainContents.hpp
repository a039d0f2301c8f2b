// One shared brain opened for the screens: its rows decrypted with the
// brain key (attachments still sealed), queued check-offs applied, and what
// the screens ask of it. Kept in memory only; opening a brain fills it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalog/NoteSearchHit.hpp"
#include "model/Brain.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "shared/SharedBrainMemberView.hpp"

namespace vevu {

struct SharedBrainContents {
    std::string id;  // the brain's id (its scope's id)
    std::string name;
    std::string color;
    std::optional<std::string> emoji = std::nullopt;
    std::string role;           // this account's role
    bool locked = false;        // the brain key was not available, so nothing sealed was opened
    std::vector<Brain> brains;  // the brains of the share, their sharing fields set
    std::vector<Note> notes;
    std::vector<Todo> todos;  // queued check-offs applied
    std::vector<Tag> tags;
    std::vector<StoredAttachment> attachments;  // still sealed
    std::vector<SharedBrainMemberView> members;
    // Todo id to the account id of its assignee, keyed by the id's canonical
    // form (canonicalText of model/TextEquality).
    IdMap<std::string> assignees;
    bool unread = false;
    bool writable = false;  // shared-todo check-offs may be written
    // Ids of todos with a queued check-off, in canonical form.
    std::unordered_set<std::string> pendingTodoIds;
    std::vector<SearchFile> searchFiles;  // for the attachments of opened notes

    // The assignee of a todo, or nullptr when it has none.
    [[nodiscard]] const std::string* assigneeOf(std::string_view todoId) const;

    // How the member with this account id is named: the first piece of the
    // member's e-mail address between at signs (empty pieces skipped), or
    // the whole address when it has none. Absent for an account that is not
    // a member.
    [[nodiscard]] std::optional<std::string> memberLabel(std::string_view accountId) const;

    // The id of the share's root brain: the first brain without a parent, or
    // the first brain when every one has a parent. Absent without brains.
    [[nodiscard]] std::optional<std::string> rootBrainId() const;

    friend bool operator==(const SharedBrainContents& a, const SharedBrainContents& b);
};

}  // namespace vevu
