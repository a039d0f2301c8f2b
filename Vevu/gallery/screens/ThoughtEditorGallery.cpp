// The thought editor over the sample vault: a plain thought, an archived
// one, one of a shared brain (read-only), one with linked todos and files,
// the same focused, and the page of a thought that is gone.
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/screens/ScreenSample.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "crypto/Seal.hpp"
#include "gallery/Gallery.hpp"
#include "model/RichText.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::Note;
using vevu::ThoughtEditor;
using vevu::fixtures::SampleAppModel;
using vevu::fixtures::VaultSeeder;

constexpr double hourMs = 3'600'000;
constexpr int editorWidth = 760;
constexpr int editorHeight = 720;

// The body is stored twice, as a document and as plain text, both made from the same string so
// that they agree. The times hang on the pinned moment: created three hours before it and updated
// one hour later, so two hours before it. Callers that need another brain overwrite brainId
// afterwards.
Note sampleThought(std::string id, std::string title, std::string_view body) {
    Note note = vevu::fixtures::blankNote(std::move(id));
    note.title = std::move(title);
    note.body = vevu::RichText::plainToDoc(body);
    note.plainText = std::string(body);
    note.brainId = "brain-sample-work";
    note.source = vevu::NoteSource::email;
    note.createdAt = SampleAppModel::pinnedMs - 3 * hourMs;
    note.updatedAt = note.createdAt + hourMs;
    return note;
}

constexpr std::string_view offsiteBody =
    "We meet in Lisbon for two days.\n"
    "Day one: the roadmap and the hiring plan.\n"
    "Day two: a walk along the river, then the budget.\n"
    "Mia books the venue; Jon sends the agenda by Friday.";

void seedOffsite(VaultSeeder& seed, bool withTodos) {
    seed.note(sampleThought("note-g-offsite", "Team offsite", offsiteBody));
    if (!withTodos) return;
    for (const auto& [id, title] : std::vector<std::pair<std::string, std::string>>{
             {"todo-g-venue", "Book the venue"}, {"todo-g-agenda", "Send the agenda"}}) {
        // Made one hour before the pinned time, which is an hour after the thought was last
        // updated.
        vevu::Todo todo = vevu::fixtures::openTodoMadeAt(SampleAppModel::pinnedMs - hourMs, id, title);
        todo.noteId = "note-g-offsite";
        todo.brainId = "brain-sample-work";
        seed.todo(std::move(todo));
    }
}

// Files of the thought, sealed in their rows as if made here.
void attachFiles(AppModel& model, const std::string& noteId) {
    // Works on a local snapshot and sets it back whole at the end, so both files arrive in the
    // model in one change.
    vevu::VaultSnapshot snapshot = model.remoteSnapshot.get();
    // The attachment list is optional. It is created empty when absent, since the push_back below
    // dereferences it, and an existing list is kept and added to.
    if (!snapshot.attachments) snapshot.attachments.emplace();
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"Venue floor plan.pdf", "application/pdf"}, {"Voice memo.m4a", "audio/mp4"}}) {
        // Sealing dereferences the model's dek, so this may run only while the vault has its key.
        // The content is 64 filler bytes; only the name and type differ between the two files.
        snapshot.attachments->push_back(
            vevu::Seal::attachment(vevu::IncomingAttachment{name, type, std::vector<std::uint8_t>(64, 7), {}, {}},
                                   noteId, *model.dek.get(), SampleAppModel::pinnedMs - hourMs));
    }
    model.remoteSnapshot.set(std::move(snapshot));
}

// Builds the editor for one thought id. The seed fills the vault, while files are added in the
// build step because sealing them needs the model and its key; both come before the editor is
// made. An id that was not seeded is passed on unchanged, which is how the page of a missing
// thought is reached.
std::unique_ptr<QWidget> editorFor(const std::string& noteId, const vevu::gallery::SeedSample& seed,
                                   bool withFiles = false, bool focused = false) {
    return vevu::gallery::screenSample(
        seed,
        [noteId, withFiles, focused](AppModel& model) {
            if (withFiles) attachFiles(model, noteId);
            vevu::TodoScreenParts parts;
            // The clock reads the model's own time on each call and holds the model by reference,
            // so the model must outlive the screen. The calendar names a fixed time zone, which
            // keeps day boundaries the same on machines set to other zones.
            parts.clock = [&model] {
                return vevu::CardMoment{.now = model.runtime().clock().nowMillis(),
                                        .calendar = vevu::time::Calendar("America/New_York")};
            };
            auto screen = std::make_unique<ThoughtEditor>(
                model, noteId, ThoughtEditor::Options{.ownWindow = true, .mainWindow = false}, parts);
            screen->setLocalFocus(focused);
            screen->setMinimumHeight(editorHeight);
            return screen;
        },
        editorWidth);
}

// Passes an empty seed and puts the shared brain straight into the model instead. The editor
// receives only the note's id, so sharedBrains is set before the editor is made.
std::unique_ptr<QWidget> sharedEditor() {
    return vevu::gallery::screenSample(
        {},
        [](AppModel& model) {
            Note note = sampleThought("note-g-shared", "Household budget", "Rent, groceries and the car.");
            // Replaces the work brain that sampleThought fills in. The same id names the shared
            // contents, their root brain and the note's brain, and the three must stay equal for
            // the note to belong to that brain.
            note.brainId = "brain-g-home";
            vevu::SharedBrainContents brain;
            brain.id = "brain-g-home";
            brain.name = "Home";
            vevu::Brain root;
            root.id = "brain-g-home";
            root.name = "Home";
            brain.brains = {root};
            brain.notes = {note};
            model.sharedBrains.set({brain});
            auto screen = std::make_unique<ThoughtEditor>(
                model, note.id, ThoughtEditor::Options{.ownWindow = false, .mainWindow = false});
            screen->setMinimumHeight(editorHeight);
            return screen;
        },
        editorWidth);
}

// Samples differ by what is seeded and by the two flags of editorFor, which are files first and
// then focus. The gone sample opens an id that no seed in these samples adds.
vevu::gallery::Samples thoughtEditorSamples() {
    return {
        {"plain", [] { return editorFor("note-g-offsite", [](VaultSeeder& seed) { seedOffsite(seed, false); }); }},
        {"archived",
         [] {
             return editorFor("note-g-old", [](VaultSeeder& seed) {
                 Note note = sampleThought("note-g-old", "Last year's offsite", "It rained.");
                 // One hour before the pinned time, so the archiving falls an hour after the last
                 // update that sampleThought sets.
                 note.archivedAt = SampleAppModel::pinnedMs - hourMs;
                 seed.note(note);
             });
         }},
        {"shared", [] { return sharedEditor(); }},
        {"todosAndFiles",
         [] {
             return editorFor(
                 "note-g-offsite", [](VaultSeeder& seed) { seedOffsite(seed, true); }, true);
         }},
        {"focused",
         [] {
             return editorFor(
                 "note-g-offsite", [](VaultSeeder& seed) { seedOffsite(seed, true); }, true, true);
         }},
        {"gone", [] { return editorFor("note-g-deleted", {}); }},
    };
}

const vevu::gallery::Family family("ThoughtEditor", thoughtEditorSamples);

}  // namespace
