/*
 * Builds gallery pictures of the main window's list column, and of the screen shown when nothing
 * is open. For the list column, a preparing function puts a SampleAppModel into a state, and one
 * shared builder then makes the widgets over the resulting AppModel. States that need a section, a
 * query or a shared brain open the sample vault first and set the rest on top of it. The builder
 * shows the column and works off its pending events before handing it back, so the picture is
 * taken of a settled layout.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/NothingOpen.hpp"
#include "Vevu/screens/window/SearchResults.hpp"
#include "gallery/Gallery.hpp"
#include "kit/CardClock.hpp"
#include "support/SampleAppModel.hpp"

namespace {

using vevu::AppModel;
using vevu::WindowSection;
using vevu::fixtures::SampleAppModel;

constexpr int columnWidth = 420;
constexpr int columnHeight = 760;

// Cards tell their times against the sample's pinned clock, so the picture
// does not change from day to day.
vevu::CardClock pinnedClock() {
    return [] {
        // Built on the first call and kept, so asking the clock again does not construct the time
        // zone again.
        static const vevu::time::Calendar calendar("America/New_York");
        return vevu::CardMoment{SampleAppModel::pinnedMs, calendar};
    };
}

void openVault(SampleAppModel& sample) { sample.openSampleVault(); }

// The main window's list column (the section's thoughts, or the search
// while there is a query) after `prepare` set the model's state.
std::unique_ptr<QWidget> listColumn(const std::function<void(SampleAppModel&)>& prepare) {
    return vevu::gallery::appSample(
        prepare,
        [](AppModel& model) {
            auto host = std::make_unique<QWidget>();
            auto* results = new vevu::SearchResults(model);
            auto* column = new vevu::ListColumn(model, *results, pinnedClock(), host.get());
            // The column's constructor takes the results by reference, so they had to be made
            // first and without a parent. From here the column owns them, and the host deletes
            // both.
            results->setParent(column);
            auto* layout = new QVBoxLayout(host.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(column);
            host->resize(columnWidth, columnHeight);
            // resize() only gives a starting size; the minimum keeps the host from being made
            // shorter than 760 later.
            host->setMinimumHeight(columnHeight);
            host->show();
            // A null receiver delivers the waiting layout requests of every widget;
            // processEvents() then runs whatever else is queued.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return host;
        },
        columnWidth);
}

std::function<void(SampleAppModel&)> inSection(WindowSection section) {
    return [section](SampleAppModel& sample) {
        sample.openSampleVault();
        sample.model().setWindowSection(section);
    };
}

std::function<void(SampleAppModel&)> searching(const char* query) {
    // Captures the pointer, not the text, so the query must outlive the returned function. The
    // string literals passed below do.
    return [query](SampleAppModel& sample) {
        sample.openSampleVault();
        sample.model().setSearchQuery(query);
    };
}

// A shared brain whose key is not on this computer, with a notice.
void lockedSharedBrain(SampleAppModel& sample) {
    sample.openSampleVault();
    AppModel& model = sample.model();
    vevu::SharedBrainContents family;
    family.id = "shared-family";
    family.name = "Family";
    family.color = "#2A9D8F";
    family.locked = true;
    // The id "shared-family" ties three things together: the brain, its entry in the notes map and
    // the section shown. Change it in all of them.
    model.sharedBrains.set({family});
    model.sharedBrainNotes.set({{"shared-family", "Another device is adding the members who accepted."}});
    model.setWindowSection(WindowSection::of(WindowSection::Kind::shared, "shared-family"));
}

std::unique_ptr<QWidget> nothingOpen() {
    // Needs no model, only a section, so it does not go through appSample.
    auto screen = std::make_unique<vevu::NothingOpen>(WindowSection::of(WindowSection::Kind::stream));
    screen->resize(columnWidth, columnHeight);
    return screen;
}

vevu::gallery::Samples windowColumnsSamples() {
    using Kind = WindowSection::Kind;
    return {
        {"stream", [] { return listColumn(openVault); }},
        {"streamEmpty", [] { return listColumn([](SampleAppModel& sample) { sample.signIn(); }); }},
        {"archive", [] { return listColumn(inSection(WindowSection::of(Kind::archived))); }},
        {"sharedLocked", [] { return listColumn(lockedSharedBrain); }},
        {"search", [] { return listColumn(searching("offsite")); }},
        {"searchNoResults", [] { return listColumn(searching("quasar")); }},
        {"nothingOpen", nothingOpen},
    };
}

const vevu::gallery::Family family("WindowColumns", windowColumnsSamples);

}  // namespace
