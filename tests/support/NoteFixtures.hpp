// Notes for tests and benchmarks: a blank note that a caller fills in with
// only the fields it cares about.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Note.hpp"
#include "model/NoteSource.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu::fixtures {

// No text and an empty document, in "brain-inbox", from the web, without
// tags or people, every optional field absent and both times 0.
inline Note blankNote(std::string id) {
    return Note{
        .id = std::move(id),
        .title = "",
        .body = TipTapDoc("doc", {}),
        .plainText = "",
        .brainId = "brain-inbox",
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

// The notes' ids, in order.
inline std::vector<std::string> ids(const std::vector<Note>& notes) {
    std::vector<std::string> out;
    for (const Note& n : notes) out.push_back(n.id);
    return out;
}

}  // namespace vevu::fixtures
