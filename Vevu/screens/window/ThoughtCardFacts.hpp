// Everything a thought card of the main window shows about one note,
// gathered from the model: whether the note is the user's own or one of a
// shared brain, its pin, brain, tags, people, files and open todos, and the
// search reason. Pure reading; the card and the tests share it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "catalog/NoteSearchHit.hpp"
#include "kit/ThoughtCardContent.hpp"

namespace vevu {

struct ThoughtCardFacts {
    Note note;
    bool selected = false;
    // The shared brain the note belongs to; none for an own note.
    std::optional<std::string> sharedBrainId{};
    std::string sharedBrainName{};
    bool pinned = false;
    // The note's brain, also when the card hides its mark.
    std::optional<Brain> brain{};
    // The brain whose mark the card shows: none on that brain's own page and
    // on a shared brain's page.
    std::optional<Brain> shownBrain{};
    std::vector<Tag> tags{};
    std::vector<CardPerson> people{};
    std::vector<FileSummary> files{};
    ThoughtTodoCount todos{};
    std::optional<std::string> highlight{};  // the query as typed
    std::optional<std::string> reason{};     // why a search hit matched
    // An own note of a personal brain offers pin, archive and unarchive.
    bool offersNoteActions = false;

    [[nodiscard]] bool shared() const { return sharedBrainId.has_value(); }
    [[nodiscard]] bool archived() const { return note.archivedAt.has_value(); }
};

// `own` says whether the note is among the model's own notes; none looks.
[[nodiscard]] ThoughtCardFacts gatherCardFacts(const AppModel& model, const Note& note, bool selected,
                                               const std::optional<NoteSearchHit>& hit = std::nullopt,
                                               std::optional<std::string> query = std::nullopt,
                                               std::optional<bool> own = std::nullopt);

}  // namespace vevu
