#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "shared/SharedBrainContents.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu {
namespace {

// Keeps the given order and any repeated account, which the case with two "a1" members relies on.
SharedBrainContents withMembers(const std::vector<std::pair<std::string, std::string>>& accountsAndEmails) {
    SharedBrainContents contents;
    for (const auto& [account, email] : accountsAndEmails) {
        contents.members.push_back(SharedBrainMemberView{.accountId = account, .email = email, .role = "member"});
    }
    return contents;
}

TEST(SharedBrainContents, MemberLabelIsTheFirstPieceOfTheAddress) {
    const SharedBrainContents contents = withMembers({{"a1", "ann@x.org"},
                                                      {"a2", "plain"},
                                                      {"a3", "@lead@x.org"},
                                                      {"a4", "@@@"},
                                                      {"a5", ""},
                                                      {"a1", "second@x.org"},
                                                      {"caf\u00e9", "cafe@x.org"}});
    // The first member with an id counts, and ids compare by canonical
    // equivalence.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"a1", "ann"}, {"a2", "plain"},        {"a3", "lead"},       {"a4", "@@@"},
        {"a5", ""},    {"cafe\u0301", "cafe"}, {"a9", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [account, label] : cases) EXPECT_EQ(contents.memberLabel(account), label) << account;
}

// List order decides between several brains without a parent, so b-top wins over b-other although
// b-child stands first.
TEST(SharedBrainContents, RootBrainIsTheFirstWithoutAParent) {
    const auto brain = [](std::string id, std::optional<std::string> parent) {
        return Brain::personal(std::move(id), "B", "#000000", std::nullopt, std::move(parent), 0);
    };
    SharedBrainContents contents;
    EXPECT_EQ(contents.rootBrainId(), std::nullopt);
    contents.brains = {brain("b-child", "b-top"), brain("b-top", std::nullopt), brain("b-other", std::nullopt)};
    EXPECT_EQ(contents.rootBrainId(), "b-top");
    // With a parent on every brain the first in the list is taken, even though its parent b-x is
    // not there. Only an empty list has no root.
    contents.brains = {brain("b-1", "b-x"), brain("b-2", "b-1")};
    EXPECT_EQ(contents.rootBrainId(), "b-1");
}

TEST(SharedBrainContents, AssigneesAreFoundUnderAnyNormalisationOfTheId) {
    SharedBrainContents contents;
    contents.assignees = {{"todo-caf\u00e9", "acct-1"}};
    ASSERT_NE(contents.assigneeOf("todo-cafe\u0301"), nullptr);
    EXPECT_EQ(*contents.assigneeOf("todo-cafe\u0301"), "acct-1");
    EXPECT_EQ(contents.assigneeOf("todo-other"), nullptr);
}

// Each row changes a single field of an otherwise equal value. A new field needs its own row here,
// or an equality that overlooks it would go unnoticed.
TEST(SharedBrainContents, EqualityLooksAtEveryField) {
    SharedBrainContents base;
    base.id = "s1";
    // The changes are plain function pointers, so the lambdas cannot capture anything. Each must
    // set a value unlike the default: the emoji row sets an empty string, which has to differ from
    // no emoji.
    std::vector<std::pair<const char*, void (*)(SharedBrainContents&)>> changes = {
        {"id", [](SharedBrainContents& c) { c.id = "s2"; }},
        {"name", [](SharedBrainContents& c) { c.name = "n"; }},
        {"color", [](SharedBrainContents& c) { c.color = "c"; }},
        {"emoji", [](SharedBrainContents& c) { c.emoji = ""; }},
        {"role", [](SharedBrainContents& c) { c.role = "owner"; }},
        {"locked", [](SharedBrainContents& c) { c.locked = true; }},
        {"brains", [](SharedBrainContents& c) { c.brains.push_back(Brain{}); }},
        {"notes", [](SharedBrainContents& c) { c.notes.push_back(fixtures::blankNote("note-1")); }},
        {"todos", [](SharedBrainContents& c) { c.todos.push_back(Todo{}); }},
        {"tags", [](SharedBrainContents& c) { c.tags.push_back(Tag{}); }},
        {"attachments", [](SharedBrainContents& c) { c.attachments.push_back(StoredAttachment{}); }},
        {"members", [](SharedBrainContents& c) { c.members.push_back(SharedBrainMemberView{}); }},
        {"assignees", [](SharedBrainContents& c) { c.assignees["t"] = "a"; }},
        {"unread", [](SharedBrainContents& c) { c.unread = true; }},
        {"writable", [](SharedBrainContents& c) { c.writable = true; }},
        {"pendingTodoIds", [](SharedBrainContents& c) { c.pendingTodoIds.insert("t"); }},
        {"searchFiles", [](SharedBrainContents& c) { c.searchFiles.push_back(SearchFile{}); }},
    };
    for (const auto& [field, change] : changes) {
        // A fresh copy for every row keeps the changes from adding up, which would hide a field
        // that equality ignores.
        SharedBrainContents changed = base;
        change(changed);
        EXPECT_NE(changed, base) << field;
    }
    // The opposite check: without it, an equality that always answered no would pass the loop.
    EXPECT_EQ(SharedBrainContents(base), base);
}

}  // namespace
}  // namespace vevu
