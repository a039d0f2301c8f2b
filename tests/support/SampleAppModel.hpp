// An app model over in-memory fakes for programs and tests without
// GoogleTest (the gallery's app screens among them): a clock pinned to
// 09:00 on 16 December 2026 in New York, a main executor that runs only when
// the owner pumps it, settings in memory, the fake key store, shell,
// clipboard, passkey prompt, microphone and file intake, the local vault in
// memory over a data folder of its own, and on request a signed-in account
// and the small sample vault opened with its key. Building it calls no
// service; the identity client points at the endpoints given (the hosted
// ones by default, whose web host the account screens name).
//
//     fixtures::SampleAppModel sample;
//     sample.openSampleVault();            // signed in, unlocked, catalog loaded
//     SignInScreen screen(sample.model());
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/LocalReminderCenter.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeClock.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakeShell.hpp"
#include "support/SampleVault.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

class SampleAppModel {
public:
    // 09:00 on 16 December 2026 in New York.
    static constexpr double pinnedMs = localMs(2026, 12, 16, 9, 0, -5);

    explicit SampleAppModel(IdentityEndpoints endpoints = IdentityEndpoints::production());
    ~SampleAppModel();
    SampleAppModel(const SampleAppModel&) = delete;
    SampleAppModel& operator=(const SampleAppModel&) = delete;

    [[nodiscard]] AppModel& model() const { return *model_; }
    AppModel& operator*() const { return *model_; }
    AppModel* operator->() const { return model_.get(); }

    // Signed in as this address, the vault lookup settled, launched; no
    // vault yet.
    void signIn(std::string_view email = sample::accountEmail);
    // Signed in, with the sample vault on this computer and open: the key,
    // the snapshot, the acknowledged recovery kit and the catalog.
    void openSampleVault();

    // Runs the main executor's turns until none is ready.
    void runPending();

    exec::ManualExecutor main;
    FakeClock clock{pinnedMs};
    MemorySettingsStore settings;
    FakeNotificationCenter notifications{main.port()};
    FakeShell shell{main.port()};

private:
    TempFolder data_{"vevu-sample"};
    LocalReminderScheduler scheduler_;
    LocalReminderCenter reminders_;
    // After what its tasks use. It goes before the model: a task still at
    // work on the pool uses the model until the runtime has stopped it.
    std::unique_ptr<async::Runtime> runtime_;
    std::unique_ptr<AppModel> model_;
};

}  // namespace vevu::fixtures
