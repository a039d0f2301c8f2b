// What the app model is built around: its runtime and settings, the
// services it owns, and the reminder parts it shares with the rest of the
// process. The app passes the production forms (the bridge's
// DesktopReminders, the settings file, the Secret Service store); tests pass
// fakes and clients of the fake service on loopback.
//
//     AppModel model({.runtime = runtime, .settings = settings,
//                     .identity = makeIdentityClient(endpoints, transport),
//                     .keyStore = std::move(keyStore), .local = std::move(local),
//                     .reminderScheduler = reminders.scheduler(), .reminders = reminders.center(),
//                     .listenerQueue = std::move(listenerQueue)});
#pragma once

#include <memory>

#include "Vevu/model/ports/AttachmentPlayer.hpp"
#include "Vevu/model/ports/Clipboard.hpp"
#include "Vevu/model/ports/FileIntake.hpp"
#include "Vevu/model/ports/KeyStore.hpp"
#include "Vevu/model/ports/ListenerHandOff.hpp"
#include "Vevu/model/ports/ListenerQueue.hpp"
#include "Vevu/model/ports/LocalVaultRecords.hpp"
#include "Vevu/model/ports/MicCapture.hpp"
#include "Vevu/model/ports/PasskeySignIn.hpp"
#include "Vevu/model/ports/RecordingTranscriber.hpp"
#include "Vevu/model/ports/Shell.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "identity/IdentityClient.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/http/HttpTransport.hpp"
#include "reminders/LocalReminderCenter.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

struct AppServices {
    // Outlive the model: the runtime of its tasks, this computer's settings.
    async::Runtime& runtime;
    SettingsStore& settings;
    // Owned by the model.
    std::unique_ptr<IdentityClient> identity;
    std::unique_ptr<KeyStore> keyStore;
    std::unique_ptr<LocalVaultRecords> local;
    // Outlive the model: the local reminders' scheduler and the app's end
    // of the notification centre.
    LocalReminderScheduler& reminderScheduler;
    LocalReminderCenter& reminders;
    // Owned by the model: the captures local tools posted while the vault
    // was locked. None where no loopback listener keeps a queue; the drain
    // then has nothing to file.
    std::unique_ptr<ListenerQueue> listenerQueue = nullptr;
    // Owned by the model: the transcription of voice captures, the playback
    // of recordings and the hand-off of the listener's queue to the ingest
    // service. None where the process has no such part; nothing to stop or
    // send then.
    std::unique_ptr<RecordingTranscriber> transcriber = nullptr;
    std::unique_ptr<AttachmentPlayer> player = nullptr;
    std::unique_ptr<ListenerHandOff> listenerHandOff = nullptr;
    // Owned by the model: the desktop's clipboard. None where there is
    // none; the pair link is then copied nowhere.
    std::unique_ptr<Clipboard> clipboard = nullptr;
    // Outlives the model: the desktop's alerts. None: a failure that would
    // be shown in an alert is only logged.
    Shell* shell = nullptr;
    // Owned by the model: the passkey prompt of a sign-in. None where the
    // process has no authenticator to ask; a passkey sign-in then fails.
    std::unique_ptr<PasskeySignIn> passkeySignIn = nullptr;
    // Owned by the model: the microphone and the composer's reading of
    // files. None where the process has neither: nothing records, nothing
    // is picked or pasted.
    std::unique_ptr<MicCapture> mic = nullptr;
    std::unique_ptr<FileIntake> fileIntake = nullptr;
};

// The identity client of this computer: over the endpoints, without a
// session yet, with this computer's user agent and name, on the process's
// one transport.
[[nodiscard]] std::unique_ptr<IdentityClient> makeIdentityClient(IdentityEndpoints endpoints,
                                                                 std::shared_ptr<const http::HttpTransport> transport);

}  // namespace vevu
