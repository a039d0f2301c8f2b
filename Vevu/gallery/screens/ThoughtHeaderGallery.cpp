// The thought editor's header bar in its main states: in the main window
// with the way back, in a thought's own window while focused and pinned, an
// archived thought, a thought of a shared brain (locked), and a thought
// whose brain was removed on another device (Inbox).
#include <memory>
#include <optional>
#include <string>

#include "Vevu/gallery/screens/ScreenSample.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"
#include "gallery/Gallery.hpp"
#include "model/RichText.hpp"
#include "support/NoteFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::Brain;
using vevu::Note;
using vevu::ThoughtHeaderBar;
using vevu::ThoughtHeaderHost;
using vevu::fixtures::VaultSeeder;

// The width of a thought's own window.
constexpr int barSampleWidth = 720;
// Used both to seed the note and to open the bar on it, so the two cannot drift apart. It is
// defined above the family constant, and constants in one file are initialised in order.
const std::string sampleNoteId = "note-header-sample";

// Describes one sample; flags left out of the braces stay false. Designated initialisers must
// follow the order of the fields, so moving a field here means reordering the samples below.
struct BarState {
    std::string brain;  // "work", "shared" or "removed"
    bool pinned = false;
    bool archived = false;
    bool ownWindow = false;
    bool focused = false;
};

// The document body is made from the plain text already set on the note, so plainText has to be
// filled first. The note is an hour old and was never changed since; an archived one was archived
// a minute ago.
Note sampleNote(const VaultSeeder& seed, std::string brainId, const BarState& state) {
    Note note = vevu::fixtures::blankNote(sampleNoteId);
    note.title = "Garden plan";
    note.plainText = "Garden plan\nBeans by the fence, peas along the path.";
    note.body = vevu::RichText::plainToDoc(note.plainText);
    note.brainId = std::move(brainId);
    note.createdAt = seed.nowMs() - 3'600'000;
    note.updatedAt = note.createdAt;
    // Written only when wanted, so an unpinned sample keeps what blankNote gives it instead of an
    // explicit false.
    if (state.pinned) note.pinned = true;
    if (state.archived) note.archivedAt = seed.nowMs() - 60'000;
    return note;
}

std::unique_ptr<QWidget> headerBar(BarState state) {
    return vevu::gallery::screenSample(
        [state](VaultSeeder& seed) {
            // This id survives for "removed" and for any word the branches below do not know. No
            // brain is seeded under it here, so the note points at a brain that is not there.
            std::string brainId = "brain-removed-elsewhere";
            if (state.brain == "work") {
                Brain work = Brain::personal("brain-header-work", "Work", "#2A9D8F", std::string("💼"), std::nullopt,
                                             seed.nowMs());
                // The note takes its brain id from what the seeder returns, so the brain has to be
                // seeded before the note.
                brainId = seed.brain(work).id;
            } else if (state.brain == "shared") {
                Brain team =
                    Brain::personal("brain-header-team", "Team", "#E76F51", std::nullopt, std::nullopt, seed.nowMs());
                // The shared id is what sets this brain apart from the work one, which is made by
                // the same personal() call.
                team.sharedId = "share-header-team";
                brainId = seed.brain(team).id;
            }
            seed.note(sampleNote(seed, brainId, state));
        },
        [state](AppModel& model) {
            ThoughtHeaderHost host;
            host.ownWindow = state.ownWindow;
            // The two window flags are exact opposites, and only the main window gets a back
            // action, so a thought in its own window has no way back to offer.
            host.mainWindow = !state.ownWindow;
            if (host.mainWindow) host.back = [] {};
            // Reports a copied, fixed value, and the setter beside it does nothing. Toggling focus
            // in the sample therefore leaves the state as it was chosen.
            host.localFocus = [focused = state.focused] { return focused; };
            host.setLocalFocus = [](bool) {};
            return std::make_unique<ThoughtHeaderBar>(model, sampleNoteId, std::move(host));
        },
        barSampleWidth);
}

vevu::gallery::Samples thoughtHeaderSamples() {
    return {
        {"mainWindow", [] { return headerBar({.brain = "work"}); }},
        {"ownWindowFocusedPinned",
         [] { return headerBar({.brain = "work", .pinned = true, .ownWindow = true, .focused = true}); }},
        {"archived", [] { return headerBar({.brain = "work", .archived = true}); }},
        {"locked", [] { return headerBar({.brain = "shared", .ownWindow = true}); }},
        {"brainRemoved", [] { return headerBar({.brain = "removed"}); }},
    };
}

const vevu::gallery::Family family("ThoughtHeader", thoughtHeaderSamples);

}  // namespace
