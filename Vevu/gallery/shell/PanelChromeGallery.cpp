// The panel's header and footer: the brain picker and menu button as the
// session allows, the sync line and the listener's error line.
#include <memory>
#include <string>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/panel/PanelFooter.hpp"
#include "Vevu/shell/panel/PanelHeader.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;

// Works for any widget that can be made from an AppModel alone. No width is passed, so the part
// gets appSample's default one.
template <class Part>
std::unique_ptr<QWidget> partSample(const vevu::gallery::PrepareSample& prepare) {
    return vevu::gallery::appSample(prepare, [](AppModel& model) { return std::make_unique<Part>(model); });
}

void syncedMinutesAgo(SampleAppModel& sample) {
    sample.openSampleVault();
    // 5 * 60'000 is 300,000 ms, so the last sync lies five minutes before the pinned time. It is
    // set after the vault is opened, so that the opening cannot replace it.
    sample->setLastSyncedAt(SampleAppModel::pinnedMs - 5 * 60'000);
}

vevu::gallery::Samples panelHeaderSamples() {
    return {
        {"signedOut", [] { return partSample<vevu::PanelHeader>([](SampleAppModel&) {}); }},
        {"unlocked", [] { return partSample<vevu::PanelHeader>([](SampleAppModel& s) { s.openSampleVault(); }); }},
    };
}

vevu::gallery::Samples panelFooterSamples() {
    return {
        {"signedOut", [] { return partSample<vevu::PanelFooter>([](SampleAppModel&) {}); }},
        {"synced", [] { return partSample<vevu::PanelFooter>(syncedMinutesAgo); }},
        {"listenerError",
         [] {
             return partSample<vevu::PanelFooter>([](SampleAppModel& sample) {
                 // Starts from the synced state, so the footer has a sync time and a listener
                 // error to deal with at once.
                 syncedMinutesAgo(sample);
                 sample->listenerError.set("Port 47221 is in use by another program.");
             });
         }},
    };
}

// The header and the footer are separate families, each with its own list of samples.
const vevu::gallery::Family headerFamily("PanelHeader", panelHeaderSamples);
const vevu::gallery::Family footerFamily("PanelFooter", panelFooterSamples);

}  // namespace
