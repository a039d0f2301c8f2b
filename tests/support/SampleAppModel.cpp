/*
 * Wires an AppModel to fakes and puts it straight into the state a screen needs. The constructor
 * builds the reminder services and the runtime over the public clock, settings and executor, then
 * hands them to the model through AppServices. Signing in and opening the vault write the model's
 * values directly, and work posted to the main executor waits until runPending.
 */
#include "support/SampleAppModel.hpp"

#include <utility>

#include "Vevu/model/AppServices.hpp"
#include "platform/http/HttpTransport.hpp"
#include "support/FakeClipboard.hpp"
#include "support/FakeFileIntake.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeListenerHandOff.hpp"
#include "support/FakeListenerQueue.hpp"
#include "support/FakeMediaPorts.hpp"
#include "support/FakeMicCapture.hpp"
#include "support/FakePasskeySignIn.hpp"
#include "support/MemoryVaultRecords.hpp"

namespace vevu::fixtures {

// The public members are declared first, so they exist when the services here take them. The
// lambda reads the clock at each call, not once at construction.
SampleAppModel::SampleAppModel(IdentityEndpoints endpoints)
    : scheduler_(
          notifications, settings, main.port(), [this] { return clock.nowMillis(); }, [] { return newYork(); }),
      reminders_(notifications, settings, scheduler_, main.port()),
      runtime_(std::make_unique<async::Runtime>(main.port(), clock, 1)) {
    model_ = std::make_unique<AppModel>(
        AppServices{.runtime = *runtime_,
                    .settings = settings,
                    .identity = makeIdentityClient(std::move(endpoints), std::make_shared<http::HttpTransport>()),
                    .keyStore = std::make_unique<FakeKeyStore>(),
                    .local = std::make_unique<MemoryVaultRecords>(data_.path()),
                    .reminderScheduler = scheduler_,
                    .reminders = reminders_,
                    .listenerQueue = std::make_unique<FakeListenerQueue>(),
                    .transcriber = std::make_unique<FakeRecordingTranscriber>(),
                    .player = std::make_unique<FakeAttachmentPlayer>(),
                    .listenerHandOff = std::make_unique<FakeListenerHandOff>(clock),
                    .clipboard = std::make_unique<FakeClipboard>(),
                    .shell = &shell,
                    .passkeySignIn = std::make_unique<FakePasskeySignIn>(),
                    .mic = std::make_unique<FakeMicCapture>(clock, data_.path() / "Recordings"),
                    .fileIntake = std::make_unique<FakeFileIntake>()});
}

// The runtime goes first: it destroys the tasks still waiting and stops
// their work on the pool while the model they use is still there.
SampleAppModel::~SampleAppModel() {
    // Members are destroyed in reverse order of declaration, so without these resets model_,
    // declared last, would go before runtime_.
    runtime_.reset();
    model_.reset();
}

void SampleAppModel::signIn(std::string_view email) {
    VevuAccount account;
    account.id = "account-sample";
    account.email = std::string(email);
    account.timeZone = "America/New_York";
    model_->account.set(std::move(account));
    model_->signedIn.set(true);
    model_->vaultLookupSettled.set(true);
    model_->bootstrapped.set(true);
}

void SampleAppModel::openSampleVault() {
    signIn();
    model_->remoteSnapshot.set(sampleVault(sampleVaultKey(), pinnedMs));
    model_->vaultExists.set(true);
    model_->recoveryAcknowledged.set(true);
    model_->dek.set(sampleVaultKey());
    // Comes last: by now the model holds both the snapshot and the key its rows were sealed with.
    model_->loadCatalog();
}

void SampleAppModel::runPending() {
    // Repeats until a pass reports 0, so turns posted by earlier turns run too. Turns that keep
    // posting would keep this looping.
    while (main.runPending() != 0) {}
}

}  // namespace vevu::fixtures
