// The brain and tag editor sheets over the sample vault: new, existing and
// shared, as a presenter opens them; the brains and tags pane over the
// sample vault and over a starter vault, and its removal confirmation.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "gallery/Gallery.hpp"
#include "support/SampleAppModel.hpp"
#include "support/SampleVault.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;
namespace sample = vevu::fixtures::sample;

// Gives the member call the plain function pointer shape that pane and sheet take as prepare.
void openVault(SampleAppModel& model) { model.openSampleVault(); }

// The sample vault with a brain shared with the family and a tag of it.
void withSharedBrain(SampleAppModel& model) {
    // The vault has to be opened first, because the lists copied below are the ones it fills.
    model.openSampleVault();
    vevu::Brain family = vevu::Brain::personal("brain-sample-family", "Family", "#E9C46A", "\U0001F3E1", std::nullopt,
                                               SampleAppModel::pinnedMs);
    // The brain is made as a personal one and becomes shared through this id. The chores tag below
    // carries the same "share-family", which is what ties it to this brain, so the two strings
    // must stay equal.
    family.sharedId = "share-family";
    // set replaces the whole list, so the new entry is appended to a copy of the current one;
    // setting a list of just the new brain would drop the sample vault's own.
    std::vector<vevu::Brain> brains = model->brains.get();
    brains.push_back(family);
    model->brains.set(std::move(brains));
    std::vector<vevu::Tag> tags = model->tags.get();
    tags.push_back(vevu::Tag{"tag-sample-chores", "chores", std::nullopt, "share-family", SampleAppModel::pinnedMs});
    model->tags.set(std::move(tags));
}

// The shared brain's vault with a client brain nested two levels below
// Work and a tag nested in plans.
void nestedVault(SampleAppModel& model) {
    // Opens the vault as well, so the lists copied below already hold the Family brain and the
    // chores tag.
    withSharedBrain(model);
    std::vector<vevu::Brain> brains = model->brains.get();
    brains.push_back(vevu::Brain::personal("brain-sample-clients", "Clients", "#457B9D", std::nullopt,
                                           std::string(sample::workBrain), SampleAppModel::pinnedMs));
    // Parents are named by id. Work holds Clients and Clients holds Acme, so this string must
    // match the id given to Clients just above.
    brains.push_back(vevu::Brain::personal("brain-sample-acme", "Acme", "#E76F51", std::nullopt,
                                           std::string("brain-sample-clients"), SampleAppModel::pinnedMs));
    model->brains.set(std::move(brains));
    std::vector<vevu::Tag> tags = model->tags.get();
    tags.push_back(
        vevu::Tag{"tag-sample-trips", "trips", std::string(sample::plansTag), std::nullopt, SampleAppModel::pinnedMs});
    model->tags.set(std::move(tags));
}

// A starter vault: the inbox alone, no tags, no vevus.
void starterVault(SampleAppModel& model) {
    model.openSampleVault();
    std::vector<vevu::Brain> brains = model->brains.get();
    // Filters by id instead of building a new inbox, so the brain that remains is the sample
    // vault's own, with its fields untouched.
    std::erase_if(brains, [](const vevu::Brain& brain) { return brain.id != sample::inboxBrain; });
    model->brains.set(std::move(brains));
    // Brains, tags and notes are the lists reduced here; the function sets no others.
    model->tags.set({});
    model->notes.set({});
}

// The pane is made inside the callback because it needs the model that appSample supplies, already
// changed by prepare. The function returns the host from appSample, at the pane's own width.
std::unique_ptr<QWidget> pane(void (*prepare)(SampleAppModel&)) {
    return vevu::gallery::appSample(
        prepare,
        [](AppModel& model) -> std::unique_ptr<QWidget> {
            // Shown once, so that its list lays out the rows in view.
            auto shown = std::make_unique<vevu::BrainsAndTagsPane>(model, vevu::defaultScreenSeams(model));
            shown->show();
            // The null receiver delivers the waiting layout requests of all widgets, not just the
            // pane's. Processing the remaining events afterwards lets the pane settle before it is
            // handed over.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return shown;
        },
        vevu::BrainsAndTagsPane::paneWidth);
}

// A template, so that a builder can return a pointer to its own editor type; the inner lambda's
// declared return type converts it to a QWidget pointer. The builder is captured by value, so the
// lambda does not depend on this function's parameter staying alive.
template <class Make>
std::unique_ptr<QWidget> sheet(void (*prepare)(SampleAppModel&), Make make, int width) {
    return vevu::gallery::appSample(
        prepare, [make](AppModel& model) -> std::unique_ptr<QWidget> { return make(model); }, width);
}

// Pairs each sample with the vault state it needs: the plain sample vault for new and existing
// items, withSharedBrain where the item is one that function adds, and the two pane states for the
// full and nearly empty lists.
vevu::gallery::Samples organizerSamples() {
    constexpr int brainWidth = vevu::brainEditorWidth;
    constexpr int tagWidth = vevu::tagEditorWidth;
    return {
        {"brain-new",
         [] {
             return sheet(
                 openVault,
                 [](AppModel& model) {
                     // The second argument picks the editor's mode: a NewBrain, here carrying
                     // Work's id, asks for a new brain, while the bare id strings in the next two
                     // samples open one that exists.
                     return std::make_unique<vevu::BrainEditor>(model, vevu::NewBrain{std::string(sample::workBrain)});
                 },
                 brainWidth);
         }},
        {"brain-existing",
         [] {
             return sheet(
                 openVault,
                 [](AppModel& model) {
                     return std::make_unique<vevu::BrainEditor>(model, std::string(sample::homeBrain));
                 },
                 brainWidth);
         }},
        {"brain-shared",
         [] {
             return sheet(
                 withSharedBrain,
                 [](AppModel& model) {
                     // This id exists only because withSharedBrain adds it, so a change there has
                     // to be made here too.
                     return std::make_unique<vevu::BrainEditor>(model, std::string("brain-sample-family"));
                 },
                 brainWidth);
         }},
        {"tag-new",
         [] {
             return sheet(
                 openVault,
                 [](AppModel& model) {
                     // Tags follow the brains' pattern: a NewTag for a new one, a plain id for one
                     // already in the vault.
                     return std::make_unique<vevu::TagEditor>(model, vevu::NewTag{std::string(sample::plansTag)});
                 },
                 tagWidth);
         }},
        {"tag-existing",
         [] {
             return sheet(
                 openVault,
                 [](AppModel& model) {
                     return std::make_unique<vevu::TagEditor>(model, std::string(sample::ideasTag));
                 },
                 tagWidth);
         }},
        {"tag-shared",
         [] {
             return sheet(
                 withSharedBrain,
                 [](AppModel& model) {
                     // Matches the tag added by withSharedBrain, whose shared id makes this the
                     // shared case.
                     return std::make_unique<vevu::TagEditor>(model, std::string("tag-sample-chores"));
                 },
                 tagWidth);
         }},
        {"pane-full", [] { return pane(nestedVault); }},
        {"pane-empty", [] { return pane(starterVault); }},
        {"removal-alert",
         [] {
             return sheet(
                 openVault,
                 [](AppModel& model) {
                     const std::vector<vevu::Brain>& brains = model.brains.get();
                     // Looks Work up by its id member. The iterator is dereferenced directly, so
                     // this sample depends on openVault providing a vault that contains Work.
                     const auto work = std::ranges::find(brains, sample::workBrain, &vevu::Brain::id);
                     // The confirmation is made without a parent, which leaves the unique_ptr as
                     // its owner. It borrows the brain editor's width.
                     return std::unique_ptr<QWidget>(
                         vevu::OrganizeSheets::makeConfirmation(vevu::OrganizeRemoval(*work), nullptr));
                 },
                 brainWidth);
         }},
    };
}

const vevu::gallery::Family family("Organizer", organizerSamples);

}  // namespace
