#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <string>

#include "Vevu/composer/RecentHomeScreen.hpp"
#include "Vevu/gallery/AppSample.hpp"
#include "gallery/Gallery.hpp"
#include "support/SampleVault.hpp"
#include "support/TimeFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;

// The sample vault's thoughts, an hour after the sample's pinned morning,
// with the thought `open` selected when given.
std::unique_ptr<QWidget> recent(std::string open) {
    return vevu::gallery::appSample(
        [open](SampleAppModel& sample) {
            sample.openSampleVault();
            if (!open.empty()) sample->selectNote(open);
        },
        [](AppModel& model) {
            auto screen = std::make_unique<vevu::RecentHomeScreen>(model, [] {
                return vevu::CardMoment{SampleAppModel::pinnedMs + 3'600'000, vevu::fixtures::newYork()};
            });
            screen->evaluate();
            screen->setMinimumHeight(420);
            // The list's rows are laid out only by the layout requests of a
            // shown screen; the gallery draws without showing.
            screen->show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return screen;
        });
}

vevu::gallery::Samples recentHomeScreenSamples() {
    return {
        {"list", [] { return recent(""); }},
        {"detail", [] { return recent(std::string(vevu::fixtures::sample::offsiteNote)); }},
        {"empty",
         [] {
             return vevu::gallery::appSample([](SampleAppModel& sample) { sample.signIn(); },
                                             [](AppModel& model) {
                                                 auto screen = std::make_unique<vevu::RecentHomeScreen>(model);
                                                 screen->evaluate();
                                                 return screen;
                                             });
         }},
    };
}

const vevu::gallery::Family family("RecentHomeScreen", recentHomeScreenSamples);

}  // namespace
