// Small builders for the catalog tests: notes, tags, brains and people with
// only the fields a test cares about.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::search_test {

// Only the id has to be given. The body stays an empty document even when plainText is set, so a
// test that reads the body must fill it in. Both timestamps are 0, so notes made here tie on date
// until a test changes them.
inline Note note(std::string id, std::string title = "", std::string plainText = "", std::string brainId = "brain-inbox") {
    return Note{
        .id = std::move(id),
        .title = std::move(title),
        .body = TipTapDoc("doc", {}),
        .plainText = std::move(plainText),
        .brainId = std::move(brainId),
        .tagIds = {},
        .personIds = {},
        .source = NoteSource::web,
        .externalId = std::nullopt,
        .eventId = std::nullopt,
        .datedAt = std::nullopt,
        .pinned = std::nullopt,
        .archivedAt = std::nullopt,
        .habitId = std::nullopt,
        .createdAt = 0,
        .updatedAt = 0,
        .sealedAt = std::nullopt,
    };
}

inline Tag tag(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt,
               std::optional<std::string> sharedId = std::nullopt) {
    return Tag{std::move(id), std::move(name), std::move(parentId), std::move(sharedId), std::nullopt};
}

// The id is passed twice and therefore copied; only parentId is moved. Moving the id in one
// argument could leave the other empty, because argument evaluation order is unspecified.
inline Brain brain(std::string id, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(id, id, "#6B756E", std::nullopt, std::move(parentId), 0);
}

// Goes through VaultPerson::make, so a test person is built by the same factory as others, and
// Init fields not set here keep their defaults.
inline VaultPerson person(std::string id, std::string name, std::vector<std::string> emails = {},
                          std::optional<std::string> company = std::nullopt) {
    VaultPerson::Init init;
    init.id = std::move(id);
    init.name = std::move(name);
    init.emails = std::move(emails);
    init.company = std::move(company);
    return VaultPerson::make(std::move(init));
}

// Keeps the order and any duplicates, so comparing the result with a list checks ranking as well
// as membership.
inline std::vector<std::string> ids(const std::vector<Note>& notes) {
    std::vector<std::string> out;
    for (const Note& n : notes) out.push_back(n.id);
    return out;
}

}  // namespace vevu::search_test
