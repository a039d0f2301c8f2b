#include "Vevu/model/AppModel.hpp"

#include <utility>

#include "Vevu/model/ports/AppSettingsKeys.hpp"
#include "inlets/ingest/IngestClient.hpp"

namespace vevu {

AppModel::AppModel(AppServices services)
    : runtime_(services.runtime),
      settings_(services.settings),
      reminderScheduler_(services.reminderScheduler),
      reminders_(services.reminders),
      dataFolderLock_(lockDataFolder(services.local->folder())),
      recentLimit(initialRecentLimit(services.settings)),
      remoteSnapshot(VaultSnapshot::empty()),
      mailboxClaimDevice(IngestClient::claimDeviceId("linux")),
      identity(std::move(services.identity)),
      keyStore(std::move(services.keyStore)),
      local(std::make_unique<VaultSaveQueue>(std::move(services.local))),
      listenerQueue(std::move(services.listenerQueue)),
      files(local->folder() / "Files"),
      transcriber(std::move(services.transcriber)),
      player(std::move(services.player)),
      listenerHandOff(std::move(services.listenerHandOff)),
      clipboard(std::move(services.clipboard)),
      shell(services.shell),
      passkeySignIn(std::move(services.passkeySignIn)),
      mic(std::move(services.mic)),
      fileIntake(std::move(services.fileIntake)) {
    installPropertyObservers();
    bindReminderCenter();
}

int AppModel::initialRecentLimit(const SettingsStore& settings) {
    // An absent value is not equal to 5 either, so nothing stored gives 10, and so does a stored
    // 7.
    return settings.get<std::int64_t>(recentLimitSettingsKey) == 5 ? 5 : 10;
}

bool AppModel::needsVaultSetup() const { return signedIn.get() && !vaultExists.get() && !vaultSyncFailed.get(); }

void AppModel::installPropertyObservers() {
    // The app's cloud-poll timer follows the failure count.
    syncFailures.setStoreHook([this](std::int64_t before) {
        // The hook also runs when an equal value is stored; only a real change may re-arm the
        // timer.
        if (syncFailures.get() == before || !onBeatChange) return;
        const auto beat = onBeatChange;  // a copy: the beat may replace itself
        beat();
    });

    // The detail pane shows one note or one todo, never both.
    windowNoteId.setStoreHook([this](const std::optional<std::string>&) {
        if (windowNoteId.get()) windowTodoId.set(std::nullopt);
    });

    // Opening a todo leaves focus mode; the await just started survives
    // exactly one switch of the pane to it.
    windowTodoId.setStoreHook([this](const std::optional<std::string>& before) {
        const std::optional<std::string> open = windowTodoId.get();
        if (open) {
            windowNoteId.set(std::nullopt);
            windowFocus.set(false);
        }
        const auto& started = justStartedAwaitId.get();
        if (!started) return;
        // With "a" just started, going from "b" to "a" keeps the marker. Storing "a" again,
        // opening "c" or closing the pane clears it.
        const bool switchedToIt = open && *open == *started && open != before;
        if (!switchedToIt) justStartedAwaitId.set(std::nullopt);
    });
}

}  // namespace vevu
