/*
 * Shows the main window's sidebar twice: over a full sample vault with sharing, and for an account
 * that is signed in with no vault opened. The model is filled before the sidebar is made. The
 * sidebar is then shown and its pending layout requests and other events are run, so that its rows
 * have their places when the picture is taken.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/shell/sidebar/WindowSidebar.hpp"
#include "gallery/Gallery.hpp"
#include "support/SampleAppModel.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;

constexpr int sidebarWidth = 240;

// The sample vault with a shared brain (locked, a sharing step pending,
// unread) and an open invitation, so that every kind of row shows.
void withSharing(SampleAppModel& sample) {
    sample.openSampleVault();
    AppModel& model = sample.model();
    vevu::SharedBrainContents family;
    family.id = "shared-family";
    family.name = "Family";
    family.color = "#2A9D8F";
    family.emoji = "🏡";
    family.locked = true;
    family.unread = true;
    model.sharedBrains.set({family});
    // Keyed by the brain's id, so it must equal family.id above.
    model.sharedBrainNotes.set({{"shared-family", "Another device is adding the members who accepted."}});
    vevu::PendingSharedBrainInvite invite;
    invite.brainId = "shared-garden";
    invite.name = "Garden club";
    invite.color = "#E9C46A";
    invite.token = "invite-garden";
    // set() replaces the whole list, so this invitation is the only one.
    model.sharedInvites.set({invite});
    // Five minutes (300,000 ms) before the pinned time.
    model.setLastSyncedAt(SampleAppModel::pinnedMs - 5 * 60'000);
}

std::unique_ptr<QWidget> sidebar(const std::function<void(SampleAppModel&)>& prepare) {
    return vevu::gallery::appSample(
        prepare,
        [](AppModel& model) {
            auto screen = std::make_unique<vevu::WindowSidebar>(model);
            screen->resize(sidebarWidth, 760);
            // Keeps the sidebar at least 760 tall, whatever later lays it out.
            screen->setMinimumHeight(760);
            screen->show();
            // Layout requests go first, so that processEvents() meets widgets already in place.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return screen;
        },
        sidebarWidth);
}

vevu::gallery::Samples windowSidebarSamples() {
    return {
        {"vault", [] { return sidebar(withSharing); }},
        {"empty", [] { return sidebar([](SampleAppModel& sample) { sample.signIn(); }); }},
    };
}

const vevu::gallery::Family family("WindowSidebar", windowSidebarSamples);

}  // namespace
