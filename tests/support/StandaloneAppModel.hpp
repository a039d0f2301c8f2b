// An app model for programs without a test framework (benchmarks, the
// children that crash tests kill): the system clock, a manual main executor
// that nothing pumps (the programs call the model's synchronous operations
// only), settings in memory, the fake notification centre and key store,
// and the local vault the program gives.
//
//     fixtures::StandaloneAppModel app(std::make_unique<LocalVaultStore>(folder));
//     app->persistVault();
#pragma once

#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

class StandaloneAppModel {
public:
    explicit StandaloneAppModel(std::unique_ptr<LocalVaultRecords> local)
        : model_(std::make_unique<AppModel>(
              AppServices{runtime_, settings_,
                          makeIdentityClient(IdentityEndpoints::local(), std::make_shared<http::HttpTransport>()),
                          std::make_unique<FakeKeyStore>(), std::move(local), scheduler_, reminders_})) {}

    AppModel& operator*() const { return *model_; }
    AppModel* operator->() const { return model_.get(); }

private:
    exec::ManualExecutor main_;
    SystemClock clock_;
    MemorySettingsStore settings_;
    FakeNotificationCenter notifications_{main_.port()};
    LocalReminderScheduler scheduler_{notifications_, settings_, main_.port(), [] { return 0.0; },
                                      [] { return newYork(); }};
    LocalReminderCenter reminders_{notifications_, settings_, scheduler_, main_.port()};
    // After what its tasks use, before the model.
    async::Runtime runtime_{main_.port(), clock_};
    std::unique_ptr<AppModel> model_;
};

}  // namespace vevu::fixtures
