#include "Vevu/screens/window/ThoughtCardFacts.hpp"

#include <algorithm>

#include "planning/NotePins.hpp"
#include "platform/time/Clock.hpp"

namespace vevu {

namespace {

// The pointer leads into the given vector and is null when no id matches. It holds only while that
// vector is unchanged, so the callers here copy the record at once.
template <class Record>
const Record* firstWithId(const std::vector<Record>& records, const std::string& id) {
    const auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
    return found == records.end() ? nullptr : &*found;
}

// Keeps the order of the note's ids and drops ids without a record: ids a, x, b with only a and b
// known give a, b.
std::vector<Tag> tagsOf(const Note& note, const std::vector<Tag>& tags) {
    std::vector<Tag> shown;
    for (const std::string& id : note.tagIds) {
        if (const Tag* tag = firstWithId(tags, id)) shown.push_back(*tag);
    }
    return shown;
}

bool isOwn(const AppModel& model, const std::string& id) {
    const std::vector<Note>& notes = model.notes.get();
    return std::any_of(notes.begin(), notes.end(), [&](const Note& n) { return n.id == id; });
}

// A shared brain's note in a brain the share does not list is shown under
// the shared brain itself.
Brain brainOfShare(const SharedBrainContents& contents, double now) {
    Brain brain;
    brain.id = contents.id;
    brain.name = contents.name;
    brain.color = contents.color;
    brain.emoji = contents.emoji;
    brain.createdAt = now;
    return brain;
}

// Needs facts.note to be set. A brain or person without a record is left out, so facts.brain can
// stay empty here.
void gatherOwn(const AppModel& model, ThoughtCardFacts& facts) {
    const Note& note = facts.note;
    facts.pinned = model.isPinned(note);
    if (const Brain* brain = firstWithId(model.brains.get(), note.brainId)) facts.brain = *brain;
    facts.tags = tagsOf(note, model.tags.get());
    for (const std::string& id : note.personIds) {
        if (const VaultPerson* person = firstWithId(model.people.get(), id)) {
            facts.people.push_back(CardPerson{person->id, person->name});
        }
    }
    facts.todos = ThoughtTodoCount(model.todos.get(), note.id);
    facts.offersNoteActions = !NotePins::sharedId(note.brainId, model.brains.get()).has_value();
}

void gatherShared(const AppModel& model, const SharedBrainContents& contents, ThoughtCardFacts& facts) {
    const Note& note = facts.note;
    facts.sharedBrainId = contents.id;
    facts.sharedBrainName = contents.name;
    // A missing pin flag counts as not pinned, and an archived note is not pinned even when its
    // flag is set.
    facts.pinned = note.pinned.value_or(false) && !note.archivedAt;
    if (const Brain* brain = firstWithId(contents.brains, note.brainId)) {
        facts.brain = *brain;
    } else {
        // With this fallback every shared note has a brain in its facts.
        facts.brain = brainOfShare(contents, time::truncateMs(model.runtime().clock().nowMillis()));
    }
    facts.tags = tagsOf(note, contents.tags);
    facts.todos = ThoughtTodoCount(contents.todos, note.id);
}

}  // namespace

ThoughtCardFacts gatherCardFacts(const AppModel& model, const Note& note, bool selected,
                                 const std::optional<NoteSearchHit>& hit, std::optional<std::string> query,
                                 std::optional<bool> own) {
    ThoughtCardFacts facts{.note = note, .selected = selected};
    facts.highlight = std::move(query);
    if (hit && hit->reason) facts.reason = hit->reason->label();

    const bool ownNote = own.value_or(isOwn(model, note.id));
    // The shares are searched only for a note that is not the user's own; a note found in none of
    // them is gathered like an own one.
    const std::optional<std::pair<SharedBrainContents, Note>> shared =
        ownNote ? std::nullopt : model.sharedNote(note.id);
    if (shared) {
        gatherShared(model, shared->first, facts);
    } else {
        gatherOwn(model, facts);
    }
    std::vector<AttachmentKind> kinds;
    for (const AttachmentSummary& file : model.attachmentSummaries(note.id)) kinds.push_back(file.kind);
    facts.files = FileSummary::of(kinds);

    const WindowSection& section = model.windowSection.get();
    const bool onItsPage = facts.brain && section.kind == WindowSection::Kind::brain && section.id == facts.brain->id;
    // In the section of brain b1 a note of b1 shows no mark, while a note of b2 does.
    if (!onItsPage && section.kind != WindowSection::Kind::shared) facts.shownBrain = facts.brain;
    return facts;
}

}  // namespace vevu
