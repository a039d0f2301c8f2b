/*
 * Draws the capture composer in its modes and states, and the whole panel home, as two gallery
 * families. The composer samples share one helper: it opens the sample vault, sets the mode and
 * the draft, applies a sample's own changes, and only then makes the composer over the finished
 * model. The panel home is shown and laid out by hand before it is handed back. Each sample is a
 * lambda, so its model and widgets are made when it is called.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/composer/PanelHome.hpp"
#include "Vevu/composer/RecentHomeScreen.hpp"
#include "Vevu/gallery/AppSample.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::AppModel;
using vevu::CaptureComposer;
using vevu::CaptureMode;
using vevu::fixtures::SampleAppModel;

constexpr CaptureComposer::Flags panel{.focusOnAppear = true, .canFocus = false, .fillsWindow = false};
constexpr CaptureComposer::Flags stream{.focusOnAppear = false, .canFocus = true, .fillsWindow = false};
constexpr CaptureComposer::Flags page{.focusOnAppear = false, .canFocus = true, .fillsWindow = true};

// The composer over the open sample vault, in `mode` with `draft` typed.
std::unique_ptr<QWidget> composer(CaptureComposer::Flags flags, CaptureMode mode, std::string draft,
                                  int width = vevu::gallery::panelSampleWidth, int height = 0,
                                  const std::function<void(SampleAppModel&)>& more = {}) {
    // appSample calls both lambdas before it returns and keeps neither, so the references to this
    // function's parameters do not outlive them.
    return vevu::gallery::appSample(
        [&](SampleAppModel& sample) {
            sample.openSampleVault();
            sample->captureMode.set(mode);
            // The caret sits at the end of the draft, counted in UTF-16 units as QString counts
            // them, not in the bytes of the std::string. An "é" is two bytes in UTF-8 but moves
            // the caret by one.
            const auto caret = static_cast<std::int64_t>(QString::fromStdString(draft).size());
            sample->updateCaptureDraft(draft, caret);
            // Runs last, so what a sample sets here wins over the mode and draft above. The
            // default is an empty function, which would throw if it were called, hence the test.
            if (more) more(sample);
        },
        [flags, height](AppModel& model) {
            auto screen = std::make_unique<CaptureComposer>(model, flags);
            screen->evaluate();
            // Zero sets no minimum and leaves the height to the composer's layout. Only the two
            // focus page samples pass a height, 560 and 420.
            if (height > 0) screen->setMinimumHeight(height);
            return screen;
        },
        width);
}

vevu::gallery::Samples captureComposerSamples() {
    return {
        {"empty", [] { return composer(panel, CaptureMode::thought, ""); }},
        {"thought", [] { return composer(stream, CaptureMode::thought, "Call mom tomorrow about the #trip plans"); }},
        {"datedThought", [] { return composer(panel, CaptureMode::thought, "Trip notes !2026-12-20"); }},
        {"todo", [] { return composer(panel, CaptureMode::todo, "Pay rent friday at 5pm ~monthly"); }},
        {"await", [] { return composer(panel, CaptureMode::await, "@anna the signed contract friday"); }},
        {"recording",
         [] {
             return composer(panel, CaptureMode::thought, "", vevu::gallery::panelSampleWidth, 0,
                             [](SampleAppModel& sample) {
                                 sample->isRecording.set(true);
                                 // The clock starts at the sample's pinned moment and not at the
                                 // time of the run, so this input is the same for every picture.
                                 sample->recordingClock.set(vevu::RecordingClock(SampleAppModel::pinnedMs));
                             });
         }},
        {"busy",
         [] {
             return composer(panel, CaptureMode::thought, "A thought on its way", vevu::gallery::panelSampleWidth, 0,
                             [](SampleAppModel& sample) { sample->isBusy.set(true); });
         }},
        {"notice",
         [] {
             return composer(panel, CaptureMode::thought, "", vevu::gallery::panelSampleWidth, 0,
                             [](SampleAppModel& sample) {
                                 sample->setNotice("Vevued.");
                                 sample->setErrorMessage("The recording could not be read.");
                             });
         }},
        {"focusPage",
         [] { return composer(page, CaptureMode::thought, "Trip plans\nBook the flights #trip", 1000, 560); }},
        {"focusPageTodo", [] { return composer(page, CaptureMode::todo, "Book the flights friday", 1000, 420); }},
    };
}

vevu::gallery::Samples panelHomeSamples() {
    return {
        {"panel",
         [] {
             return vevu::gallery::appSample([](SampleAppModel& sample) { sample.openSampleVault(); },
                                             [](AppModel& model) {
                                                 auto home = std::make_unique<vevu::PanelHome>(model);
                                                 home->composer().evaluate();
                                                 home->recent().evaluate();
                                                 // Set before the home is shown, so that its first
                                                 // layout already has at least this height to give to
                                                 // the list.
                                                 home->setMinimumHeight(600);
                                                 // The list lays its rows out only when shown.
                                                 home->show();
                                                 // Layout requests are posted events that normally
                                                 // wait for the event loop. The null receiver sends
                                                 // those of every widget now, so the rows are in
                                                 // place before the home is returned and moves into
                                                 // the host; posted events of other types stay
                                                 // queued.
                                                 QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                                                 return home;
                                             });
         }},
    };
}

// Objects at namespace scope are built before main, when no QApplication exists and no widget may
// be made. That is why a family gets a function and the samples are lambdas.
const vevu::gallery::Family family("CaptureComposer", captureComposerSamples);
const vevu::gallery::Family homeFamily("PanelHome", panelHomeSamples);

}  // namespace
