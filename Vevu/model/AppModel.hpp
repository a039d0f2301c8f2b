// The app's one model: the state every screen reads, in observed fields,
// and the services it owns. The app makes one at launch and keeps it for the
// life of the process; tests build one around fakes (AppServices.hpp).
//
// An observed field is an Observable (model/Observable.hpp): read it with
// get(), follow it with observe() (a widget with observeOnMain), change it
// with set() for a new value or modify() for a change in place. set()
// notifies only when the value differs by its type's equality: records
// field by field, lists in order, sets and maps by their entries, task
// handles by identity, keys by their bytes in constant time. accountSwitch
// has no equality and notifies on every store. modify() always notifies.
// Three fields have property observers of the model's own: they run after
// every store into their field, an equal one too, before its subscribers.
// Plain fields are read and written directly and notify nobody.
//
// Main thread only, as every model operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vevu/model/AppServices.hpp"
#include "Vevu/model/DataFolderLock.hpp"
#include "Vevu/model/clock/ContinuousStamp.hpp"
#include "Vevu/model/ports/Windows.hpp"
#include "Vevu/model/runtime/CurrentTask.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/model/runtime/TaskHandle.hpp"
#include "Vevu/model/state/AccountSwitch.hpp"
#include "Vevu/model/state/AttachmentSummary.hpp"
#include "Vevu/model/state/CaptureMode.hpp"
#include "Vevu/model/state/ComposerFile.hpp"
#include "Vevu/model/state/FiledCapture.hpp"
#include "Vevu/model/state/RecordSyncOutcome.hpp"
#include "Vevu/model/state/WindowSection.hpp"
#include "Vevu/model/trace/BootTrace.hpp"
#include "Vevu/model/vault/FileTurns.hpp"
#include "Vevu/model/vault/VaultFileCopy.hpp"
#include "Vevu/model/vault/VaultSaveQueue.hpp"
#include "capture/CaptureRequest.hpp"
#include "capture/IngestCredentials.hpp"
#include "capture/RecordingClock.hpp"
#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "catalog/NoteSearchHit.hpp"
#include "crypto/DeviceSecurityState.hpp"
#include "engine/CapturePreview.hpp"
#include "identity/VevuAccount.hpp"
#include "inlets/LocalCapture.hpp"
#include "inlets/LocalCaptureReceipt.hpp"
#include "inlets/LocalCatalogAnswer.hpp"
#include "inlets/LocalHttpRequest.hpp"
#include "inlets/ingest/IngestClient.hpp"
#include "model/AttachmentKind.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/FeedChoices.hpp"
#include "model/IdLookup.hpp"
#include "model/IncomingAttachment.hpp"
#include "model/JSONValue.hpp"
#include "model/Note.hpp"
#include "model/Observable.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"
#include "model/VaultConfigV2.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/PersonChange.hpp"
#include "people/PersonMergeField.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "planning/WaitOnInput.hpp"
#include "platform/crypto/P256.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "platform/files/FileLock.hpp"
#include "platform/http/HttpTransport.hpp"
#include "reminders/AwaitChange.hpp"
#include "reminders/LocalReminder.hpp"
#include "shared/PendingSharedBrainInvite.hpp"
#include "shared/SharedBrainContents.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainStore.hpp"
#include "shared/SharedTodoPush.hpp"
#include "shared/SharedTodoWrites.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/AttachmentFileStore.hpp"
#include "storage/BlobFetchBackoff.hpp"
#include "storage/SerialQueue.hpp"
#include "sync/MacSyncSchedule.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "sync/RecordSyncResult.hpp"
#include "sync/RecordSyncState.hpp"
#include "writes/BrainStyle.hpp"
#include "writes/TodoChange.hpp"

namespace vevu {

class AppModel {
public:
    // A point in time: milliseconds since 1970.
    using Date = double;
    // A running task of the model's own, held to cancel it or wait for it.
    using TaskField = Observable<std::optional<async::TaskHandle<>>>;
    using Strings = std::set<std::string>;

    // Takes the services and the data folder's lock; starts no task and
    // calls no service. Throws DataFolderInUseError, having touched
    // nothing, when another model holds the data folder.
    explicit AppModel(AppServices services);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // The length of the recent list as the settings hold it: 5 when the
    // stored integer is 5, 10 otherwise (absent, another number, another
    // type).
    [[nodiscard]] static int initialRecentLimit(const SettingsStore& settings);

private:
    // What the fields below are built from; first, so that they are there
    // for the fields' first values.
    async::Runtime& runtime_;
    SettingsStore& settings_;
    LocalReminderScheduler& reminderScheduler_;
    LocalReminderCenter& reminders_;
    // One model per data folder, for the model's life.
    files::FileLock dataFolderLock_;

public:
    // --- The state, in declaration order. ---
    Observable<bool> bootstrapped{false};        // the launch sequence has finished
    Observable<bool> signedIn{false};            // a session with the identity service is held
    Observable<bool> vaultExists{false};         // the account has a vault, here, on the service or just made
    Observable<bool> vaultSyncFailed{false};     // a sync ended without the account's vault reaching this computer
    Observable<bool> vaultLookupSettled{false};  // whether the service holds a vault is known
    Observable<bool> isProvisioning{false};      // a new vault is being made
    Observable<bool> isBusy{false};              // a long account or vault action runs
    Observable<bool> holdsPanel{false};          // a prompt or picker started from the panel is up
    Observable<std::optional<std::string>> errorMessage;   // the error sentence shown
    Observable<std::optional<std::string>> notice;         // a transient confirmation or hint
    Observable<std::optional<std::string>> mailboxNotice;  // the mailbox pull's message
    Observable<std::int64_t> waitingCaptures{0};           // captures waiting in the ingest mailbox
    Observable<bool> online{true};                         // reachability as shown to the user
    bool pathOnline = true;                                // plain: the network monitor's last report
    // Consecutive failed cloud refreshes; a real change calls onBeatChange.
    Observable<std::int64_t> syncFailures{0};
    std::function<void()> onBeatChange;  // plain: re-arms the app's cloud-poll timer
    Observable<bool> isDeletingAccount{false};
    Observable<std::optional<std::string>> deleteAccountError;
    Observable<std::optional<AccountSwitch>> accountSwitch;  // notifies on every store
    Observable<std::optional<std::string>> linkSentTo;       // where a sign-in link was last sent
    Observable<std::optional<VevuAccount>> account;
    Observable<std::optional<std::string>> recoveryKit;  // the recovery kit text shown
    Observable<DeviceSecurityState> security;            // five minutes, never unlocked, no wrapped key, no gate

    // The capture composer and the recording.
    Observable<std::string> captureDraft;
    Observable<std::optional<TipTapDoc>> captureRich;  // none for a plain draft
    Observable<CaptureMode> captureMode{CaptureMode::thought};
    Observable<std::int64_t> captureCursor{0};  // UTF-16 offset in the draft
    Observable<std::vector<ComposerFile>> pendingFiles;
    Observable<bool> isRecording{false};
    Observable<std::optional<RecordingClock>> recordingClock;
    TaskField ceilingWatch;  // ends a recording that reaches its size limit
    Observable<bool> captureDropActive{false};
    Observable<std::int64_t> mentionSelection{0};

    // The decrypted catalog and the shared brains.
    Observable<std::vector<Brain>> brains;
    Observable<std::vector<Tag>> tags;
    Observable<std::vector<MentionPerson>> mentionPeople;
    Observable<std::vector<Note>> notes;
    Observable<std::vector<SharedBrainContents>> sharedBrains;
    Observable<std::vector<SharedBrainScope>> sharedScopes;
    Observable<bool> sharedPullRunning{false};
    Observable<std::map<std::string, crypto::SymmetricKey>> sharedKeys;
    Observable<bool> sharedSyncAgain{false};
    Observable<std::optional<std::string>> openSharedBrainId;
    Observable<std::map<std::string, std::int64_t>> sharedSeenMarked;  // revision last marked seen
    Observable<std::map<std::string, Date>> sharedReadAt;
    Observable<std::vector<PendingSharedBrainInvite>> sharedInvites;
    Observable<Strings> sharedInviteBusy;
    Observable<std::map<std::string, std::string>> sharedBrainNotes;
    Observable<std::map<std::string, Date>> sharedRollFailedAt;
    Observable<std::map<std::string, std::string>> sharedRollIds;
    Observable<Strings> sharedRollBusy;
    Observable<std::vector<Todo>> todos;
    Observable<std::vector<VaultPerson>> people;
    Observable<std::vector<TodoTemplate>> todoTemplates;
    Observable<std::map<std::string, std::vector<TodoItem>>> todoItems;  // by todo id
    Observable<std::vector<CalendarEvent>> calendarEvents;
    Observable<std::vector<CalendarEvent>> referenceCalendarEvents;
    Observable<std::map<std::string, std::string>> calendarColors;  // by calendar key
    Observable<std::vector<SearchFile>> searchFiles;

    // The windows.
    Observable<std::int64_t> captureFocusRequest{0};        // each raise focuses the capture field
    Observable<int> recentLimit;                            // 5 or 10
    Observable<std::optional<std::string>> captureBrainId;  // none: the default brain
    Observable<std::optional<std::string>> selectedNoteId;
    Observable<std::optional<std::string>> windowNoteId;  // opening a note closes the todo
    Observable<bool> windowFocus{false};
    Observable<std::optional<std::string>> windowTodoId;  // opening a todo closes the note and focus mode
    Observable<WindowSection> windowSection;              // the stream
    Observable<std::string> searchQuery;
    Observable<std::int64_t> searchFocusRequest{0};

    // The vault and its sync.
    Observable<std::optional<crypto::SymmetricKey>> dek;  // while the vault is unlocked
    std::int64_t vaultKeyEpoch = 0;                       // plain: raised whenever the key is dropped
    Observable<std::optional<VaultConfigV2>> vaultConfig;
    Observable<VaultSnapshot> remoteSnapshot;
    Observable<bool> recoveryAcknowledged{false};
    Observable<bool> needsPush{false};
    Observable<bool> conflictWipesVault{false};
    Observable<RecordSyncState> recordSync;
    Observable<std::optional<Date>> lastCloudPull;
    TaskField syncRetry;  // the delayed retry after a rate limit
    Observable<std::optional<Date>> lastNudgeRetry;
    Observable<std::optional<Date>> lastMailboxPull;
    Observable<std::optional<Date>> lastWaitingCheck;
    Observable<std::optional<Date>> lastReminderPlan;
    // Constant: "linux", "-" and a new UUID, made once per model.
    const std::string mailboxClaimDevice;
    Observable<std::optional<std::string>> composerMenuDismissed;  // key of the token whose menu was dismissed
    Observable<bool> vevuInFlight{false};
    Observable<bool> didStartBootstrap{false};
    Observable<bool> didWireRecording{false};
    Observable<bool> speechHoldsPanel{false};
    Observable<std::optional<Date>> pasteboardDropAt;
    const std::int64_t minimumRecordingBytes = 200;  // smaller recordings are refused

    // The owned services (constants).
    const std::unique_ptr<IdentityClient> identity;  // no session until the launch loads one
    const std::unique_ptr<KeyStore> keyStore;
    const std::unique_ptr<LocalVaultRecords> local;  // the services' store behind a VaultSaveQueue
    // What local tools posted while the vault was locked; none without a
    // loopback listener.
    const std::unique_ptr<ListenerQueue> listenerQueue;
    const AttachmentFileStore files;  // "Files" in the data folder, beside the vault's own folder
    const std::unique_ptr<RecordingTranscriber> transcriber;  // none: nothing to cancel
    const std::unique_ptr<AttachmentPlayer> player;           // none: nothing plays
    const std::unique_ptr<ListenerHandOff> listenerHandOff;   // none: nothing to send

    // Attachment files.
    Observable<Strings> filesOnDevice;  // own attachments whose sealed file is on this computer
    Observable<Strings> filesLoading;   // attachment files being downloaded, own or shared
    Observable<BlobFetchBackoff> fileFetch;
    Observable<std::map<std::string, Strings>> sharedFilesOnDevice;  // by shared brain
    Observable<BlobFetchBackoff> sharedFetch;                        // apart from fileFetch

    TaskField vaultWriteTail;                                // the last write of the serial chain
    TaskField listenerFlush;                                 // the hand-off of the listener's queue
    Observable<std::optional<std::string>> listenerError;    // why the loopback listener is not running
    Observable<bool> armVoiceVevu{false};                    // record after the next unlock
    Observable<bool> wantsImmediateVoice{false};             // the voice widget asked to record at once
    Observable<std::optional<std::string>> pendingNoteLink;  // opened after the next unlock
    Observable<std::optional<Date>> lastSyncedAt;
    Observable<std::optional<std::string>> justStartedAwaitId;  // the window follows it into the awaits

    // --- Derived state. ---

    // Signed in, without a vault, and no failed sync hiding one: the panel
    // offers to make a vault.
    [[nodiscard]] bool needsVaultSetup() const;

    // --- Setters the screens call: assignments by the change rule. ---
    void setCaptureDraft(std::string draft) { captureDraft.set(std::move(draft)); }
    void setCaptureRich(std::optional<TipTapDoc> doc) { captureRich.set(std::move(doc)); }
    void setCaptureBrainId(std::optional<std::string> id) { captureBrainId.set(std::move(id)); }
    void setComposerMenuDismissed(std::optional<std::string> key) { composerMenuDismissed.set(std::move(key)); }
    void setErrorMessage(std::optional<std::string> text) { errorMessage.set(std::move(text)); }
    void setNotice(std::optional<std::string> text) { notice.set(std::move(text)); }
    void setOpenSharedBrainId(std::optional<std::string> id) { openSharedBrainId.set(std::move(id)); }
    void setRecoveryAcknowledged(bool acknowledged) { recoveryAcknowledged.set(acknowledged); }
    void setRecoveryKit(std::optional<std::string> kit) { recoveryKit.set(std::move(kit)); }
    void setSearchQuery(std::string query) { searchQuery.set(std::move(query)); }
    void setSharedScopes(std::vector<SharedBrainScope> scopes) { sharedScopes.set(std::move(scopes)); }
    void setWindowFocus(bool focus) { windowFocus.set(focus); }
    void setWindowNoteId(std::optional<std::string> id) { windowNoteId.set(std::move(id)); }
    void setWindowSection(WindowSection section) { windowSection.set(std::move(section)); }
    // Both run the field's observer, also for the id already open.
    void setWindowTodoId(std::optional<std::string> id) { windowTodoId.set(std::move(id)); }
    void storeWindowTodoId(std::optional<std::string> id) { windowTodoId.set(std::move(id)); }

    // --- Selection and catalog helpers. ---

    // Empties the decrypted catalog except the brains, forgets the selected
    // note and a note link waiting for the unlock, and clears the search.
    void clearCatalog();
    // The brain new captures go into: the chosen one, else the settings'
    // default brain, else their inbox brain, else "brain-inbox"; the first
    // brain when none has that id; none without brains.
    [[nodiscard]] std::optional<Brain> captureBrain() const;
    // The selected note; none when nothing is selected or it is gone.
    [[nodiscard]] std::optional<Note> selectedNote() const;
    // Selects the note when the catalog holds it; otherwise keeps the
    // earlier selection.
    void selectNote(const std::string& id);
    // Stores 5 for 5 and 10 for anything else, in the field and the
    // settings.
    void saveRecentLimit(std::int64_t requested);
    void setLastSyncedAt(std::optional<Date> at) { lastSyncedAt.set(at); }

    // --- The local vault record and the catalog. ---

    // Saves the local vault record (account, snapshot, flags, record-sync
    // state) through the store's background writer, inside the trace
    // interval "persist vault". Returns at once.
    void persistVault();
    // Opens the catalog from the snapshot with the vault key, inside the
    // trace interval "load catalog (decrypt)".
    void loadCatalog();
    // Hands the local reminder plan to the reminder scheduler.
    void syncLocalReminders();

    // The launch timing trace of this process (trace/BootTrace.hpp).
    BootTrace trace{runtime_.clock()};
    // The order of the writes and deletions of the files in `files`: each
    // takes its turn where the model issues it, also when it runs off the
    // main thread (a download), so the work on one id keeps its order.
    FileTurns fileTurns;

    // Where an own attachment's ciphertext lies: in its row, in its sealed
    // file here (`filesOnDevice`) or as a blob on the service
    // (`recordSync`'s server blob ids). None of these saves the vault; their
    // callers save after them.
    //
    // Writes each row's inline ciphertext to a file when it has none here
    // yet, and drops the ciphertext from the rows whose file is both here
    // and on the service. The launch after the load, and each record pull.
    void settleAttachmentFiles();
    // Puts the ciphertext back into the rows whose file is here while the
    // service lacks it, so that the next push can upload it.
    void hydrateAttachmentFiles();
    // Deletes the files that no attachment row names any more; never while
    // the snapshot lists no attachment at all.
    void pruneAttachmentFiles();

    // --- Opening the catalog, the shared brains and the reminder plan. ---

    // Reads the shared brains kept in "Shared brains" of the data folder,
    // unwraps their keys with the account's key and opens them, then plans
    // the local reminders again. Blocks on the files; never fails: what does
    // not read or open is left out, and without the account's key every
    // brain stays locked.
    void loadSharedBrains();
    // The account's key-agreement key, opened from the vault configuration
    // with the data key; none while locked, without a configuration, or when
    // it does not open.
    [[nodiscard]] std::optional<crypto::P256PrivateKey> openAccountPrivateKey() const;
    // Keeps the brain keys (by canonical brain id) and opens every scope
    // with its key, locked without one, into sharedBrains in name order.
    // A window showing a shared brain that is gone goes to the stream.
    void openSharedBrains(std::map<std::string, crypto::SymmetricKey> keys);
    // The opened shared brain with this id.
    [[nodiscard]] std::optional<SharedBrainContents> sharedBrain(const std::string& id) const;
    // Which files of each shared brain are on this computer, from the store.
    void refreshSharedFilesOnDevice();
    // The local reminders of the own lists and of the shared todos assigned
    // to this account, by fire time; on equal times own ones first.
    [[nodiscard]] std::vector<LocalReminder> localReminderPlan() const;
    // How many threads of the runtime's pool may help open the catalog's
    // rows while the main thread waits for them; 0 opens them on the main
    // thread alone. The pool's size at first.
    void setCatalogHelpers(std::size_t helpers);

private:
    void decryptCatalog();
    [[nodiscard]] SharedBrainStore sharedBrainStore() const;

    std::size_t catalogHelpers_ = runtime_.pool().size();

public:
    // The services the model shares with the rest of the process.
    [[nodiscard]] async::Runtime& runtime() const noexcept { return runtime_; }
    [[nodiscard]] SettingsStore& settings() const noexcept { return settings_; }
    [[nodiscard]] LocalReminderScheduler& reminderScheduler() const noexcept { return reminderScheduler_; }
    [[nodiscard]] LocalReminderCenter& reminders() const noexcept { return reminders_; }

    // --- The vault write pipeline and the record sync round. ---

    // A snapshot edit: given a copy of the snapshot, taken when the write
    // runs, and the data key, the new snapshot and a value of the caller's
    // choice. A failed edit throws an error whose what() is the sentence to
    // show and changes nothing. The pipeline passes no time: an edit that
    // stamps reads the clock itself.
    template <class T>
    using SnapshotEdit = std::function<std::pair<VaultSnapshot, T>(VaultSnapshot, const crypto::SymmetricKey&)>;
    // Takes the messages about the edit itself (locked vault, failed edit)
    // instead of errorMessage: the sheets that show errors inline.
    using FailureHandler = std::function<void(const std::string&)>;

    static constexpr std::string_view unlockFirstText = "Unlock your vault first.";
    static constexpr std::string_view keptConflictingText =
        "Another device kept changing the vault. Vevu will try again.";
    static constexpr std::string_view storageFullText =
        "Storage is full. Some files stay on this computer until there is room.";
    static constexpr std::string_view filesWaitingText = "Some files have not uploaded yet. Vevu will try again.";
    // The refusal of this computer's vault as a second one of the account,
    // with the support address.
    [[nodiscard]] static std::string secondVaultText();
    // The retry after a rate limit waits at least and at most this long.
    static constexpr double shortestSyncRetry = 1;
    static constexpr double longestSyncRetry = 3600;

    // Runs `operation` after every operation queued before it has ended, in
    // call order, each in a task of its own on the main thread, so that
    // cancelling the caller never cancels a queued operation; gives its
    // value or rethrows its failure. An operation that holds the queue never
    // queues again (it would wait on itself for ever): it calls what it
    // needs directly. Debug builds stop the process when it does.
    template <class T>
    async::Task<T> serialVaultWrite(std::function<async::Task<T>()> operation) {
        abortIfInsideQueue(co_await async::currentTree());
        const std::optional<async::TaskHandle<>> previous = vaultWriteTail.get();
        auto run = [this, previous, operation = std::move(operation)]() -> async::Task<T> {
            if (previous) co_await *previous;
            const QueueHold hold(*this, co_await async::currentTree());
            if constexpr (std::is_void_v<T>) {
                co_await operation();
            } else {
                co_return co_await operation();
            }
        };
        const async::TaskHandle<T> queued = async::spawn(runtime_, std::move(run));
        auto settle = [queued]() -> async::Task<> {
            try {
                co_await queued;
            } catch (...) {  // the operation's caller gets its failure; the chain goes on
            }
        };
        vaultWriteTail.set(async::TaskHandle<>(async::spawn(runtime_, std::move(settle))));
        if constexpr (std::is_void_v<T>) {
            co_await queued;
        } else {
            co_return co_await queued;
        }
    }

    // Applies the edit to the snapshot, saves it on this computer with
    // needsPush set, reloads the catalog and runs a pushing record sync,
    // reporting its failure. Gives the edit's value, also when the sync
    // failed (the change waits here), or none when the vault is locked or
    // the edit failed. Runs inside an operation of the write queue.
    template <class T>
    async::Task<std::optional<T>> writeVault(FailureHandler onFailure, SnapshotEdit<T> edit) {
        const std::optional<crypto::SymmetricKey> key = dek.get();
        if (!key) {
            if (onFailure) onFailure(std::string(unlockFirstText));
            co_return std::nullopt;
        }
        std::optional<std::pair<VaultSnapshot, T>> edited;
        try {
            edited.emplace(edit(remoteSnapshot.get(), *key));
        } catch (const std::exception& error) {
            reportEditFailure(onFailure, error.what());
            co_return std::nullopt;
        }
        co_await commitEditedSnapshot(std::move(edited->first));
        co_return std::move(edited->second);
    }

    // The sentence to show for a failed record sync, or none when the
    // failure is shown nowhere.
    [[nodiscard]] static std::optional<std::string> pushErrorMessage(const std::exception_ptr& error);
    // For a rate limit of the identity service: replaces the pending retry
    // by a new one after the limit's wait and answers true. Answers false
    // for any other error.
    bool scheduleSyncRetry(const std::exception_ptr& error);
    // The retry's body: sleeps the wait, clamped to shortestSyncRetry ..
    // longestSyncRetry seconds (not a number: the shortest), then queues a
    // pushing round whose outcome is shown nowhere. Stops when cancelled or
    // when the model has gone meanwhile.
    async::Task<> syncRetryTask(double delay);
    // The clamp of the retry's wait.
    [[nodiscard]] static double syncRetryDelay(double wait) noexcept;
    // How every caller reports a failed round: a retry after a rate limit,
    // else the pushed-error text on errorMessage.
    void reportSyncFailure(const std::exception_ptr& error);

    // One record sync round: pull and adopt, and with `push` upload the
    // missing files and push the changed records. Never throws.
    async::Task<RecordSyncOutcome> syncRecords(bool push);
    // A round that pushes when needsPush is set.
    async::Task<RecordSyncOutcome> syncRecordsForRefresh();
    // The pull of a round with the engine; none when the service keeps the
    // vault as one whole snapshot. Throws the engine's errors.
    async::Task<std::optional<RecordSyncResult>> pullRecords(RecordSyncEngine engine);
    // Local rows changed after this time (ms since 1970) survive a rebuild.
    [[nodiscard]] double pullKeepAfter() const;
    // Takes an engine's result into the model, saves it and reloads the
    // catalog.
    void applyPullResult(const RecordSyncResult& result);
    // Replaces the local vault by the one the account holds on the service,
    // after the service refused this computer's as a second vault. The local
    // vault's folder and files are moved aside first (vaultBackupsFolder).
    async::Task<> wipeVaultAfterConflict();
    // The engine of one round, over the model's identity client and clock.
    [[nodiscard]] RecordSyncEngine recordSyncEngine() const;
    // The folder inside the data folder that keeps the vaults a conflict
    // replaced, one dated folder each; nothing syncs, loads or prunes it.
    [[nodiscard]] std::filesystem::path vaultBackupsFolder() const;

    // Stops a running recording and keeps a clip of at least
    // minimumRecordingBytes as a pending file with its transcript started;
    // false when nothing was kept. Only with `keep` are failures shown.
    bool stopRecording(bool keep);

private:
    // Marks the queue as held by the tree while an operation runs.
    // An operation taken down after the model has gone (its runtime outlived
    // the model) leaves the model alone.
    class QueueHold {
    public:
        QueueHold(AppModel& model, const void* tree) : model_(model), alive_(model.alive_) {
            model_.queueHolder_ = tree;
        }
        ~QueueHold() {
            if (!alive_.expired()) model_.queueHolder_ = nullptr;
        }
        QueueHold(const QueueHold&) = delete;
        QueueHold& operator=(const QueueHold&) = delete;

    private:
        AppModel& model_;
        std::weak_ptr<const bool> alive_;
    };

    // The retry's body over a handle of the model taken when it was
    // scheduled.
    async::Task<> syncRetryTask(double delay, std::weak_ptr<const bool> model);
    void abortIfInsideQueue(const void* tree) const;
    void reportEditFailure(const FailureHandler& onFailure, const std::string& text);
    async::Task<> commitEditedSnapshot(VaultSnapshot snapshot);
    async::Task<RecordSyncOutcome> failRound(bool push, std::exception_ptr error);
    void markSynced();
    [[nodiscard]] bool setVaultAside();

    const void* queueHolder_ = nullptr;  // the tree of the operation holding the queue
    // Lives as long as the model: tasks that outlive it hold it weakly.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

public:
    // --- Launch, activation, lock and the ways out of a session. ---

    // The launch: reads what this computer holds, asks the service who is
    // signed in, adopts or resets accordingly, pulls once and marks the
    // model bootstrapped. Runs once per process; every call first removes
    // "Opened files". Never throws.
    async::Task<> bootstrap();
    // Wipes what belongs to the account held here, its data key included
    // (see the table in AppModelSession.cpp); leaves the account, the
    // session, the policy, the listener queue and the shared brains' files
    // to its callers.
    void resetLocalState();
    // The app, the panel or a window became active: the beat, then a
    // refresh when the last cloud pull is older than two seconds.
    void refreshOnActivate();
    // The one gate before the cloud refresh: starts it when signed in with a
    // known vault, no account switch waits, and the last pull is more than
    // `seconds` old (0: any pull). Stamps lastCloudPull before it starts.
    void refresh(double seconds);
    // Writes and drops the attachment files the snapshot calls for, and
    // saves the vault when the files here changed.
    void reconcileFilesOnDevice();
    // Removes the folder of clear copies handed to other apps.
    void removeOpenedFiles();
    // The waiting-captures count and the mailbox clock, the cloud failure
    // count: back to their start.
    void resetSyncClocks();

    // Drops the data key and every decrypted list, stops recording and
    // playback, removes "Opened files" and asks how many captures wait.
    // Keeps what is sealed or belongs to the account.
    void lockVault();
    // Ends the sign-in session after the service refused its token: locks
    // the vault, stops the sync retry, signs out and says so, keeping the
    // account and every byte of its data here.
    void endSession();
    // What a sign-out or a switch of account would lose: changed rows, at
    // least one while needsPush, queued nudges and a non-blank draft.
    // Saturates.
    [[nodiscard]] std::int64_t unsyncedItemCount() const;
    // The count from its parts: the changed rows, at least one while
    // `pushWaits`, plus the items kept only here; never beyond the int64
    // range.
    [[nodiscard]] static std::int64_t unsyncedTotal(std::int64_t rows, bool pushWaits, std::int64_t kept) noexcept;
    // Sends the listener's queue, then removes the account and its data
    // from this computer. Never fails.
    async::Task<> signOut();
    // Asks the service to delete the account, then signs out; a failure
    // stays in deleteAccountError.
    async::Task<> deleteAccount();
    // Hands the listener's queue to the ingest service, at most one flush at
    // a time: a call during a flush waits for it. `boundedWait`: see
    // ListenerHandOff::run.
    async::Task<> flushListenerQueue(bool boundedWait);

    // Raised whenever the account's local data is wiped (reset, sign-out):
    // a queued write, round or filing notes it when it starts and drops its
    // result when it changed across one of its waits.
    [[nodiscard]] std::uint64_t accountGeneration() const noexcept { return accountGeneration_; }

    // Ends a recording and deletes it, keeping nothing.
    void discardRecording();

private:
    std::uint64_t accountGeneration_ = 0;
    // Throws AccountChangedError when the generation is no longer `noted`.
    void checkAccountGeneration(std::uint64_t noted) const;
    // Ends the launch: the flag and the trace mark with the counts.
    void finishBootstrap();
    // The account answered for the session, or how the question failed.
    async::Task<> adoptLaunchSession(crypto::SecretString token, std::optional<VevuAccount> stored);

public:
    static constexpr std::string_view couldNotDeleteText = "Could not delete the account.";

    // --- The vault sync, the whole-snapshot commit and the pending push. ---

    static constexpr std::string_view vaultLoadFailedText =
        "Signed in, but this computer could not load the existing vault. Check the network and try again.";
    static constexpr std::string_view syncedText = "Synced.";
    static constexpr std::string_view recordingLostText =
        "A recording is on the website without its audio, and this computer no longer has the file.";
    static constexpr std::string_view websiteVaultText =
        "This account already has a vault. Unlock it with the passphrase you use on the web.";
    static constexpr std::string_view refreshedFromWebsiteText =
        "Refreshed from the website. If a vevu is missing, type it again.";

    // Brings this computer in line with the account's vault on the service:
    // a record round that pushes while needsPush is set, and for a vault the
    // service keeps as one whole snapshot, the fetch of that snapshot, merged
    // with the local one while changes wait to be pushed and adopted (saved
    // when `save`). Answers whether the vault is in line; never throws.
    // Sets isBusy while it runs unless an enclosing action already did, and
    // always ends with vaultLookupSettled set. Callers beside vault writes
    // queue it; a commit inside the queue calls it directly.
    async::Task<bool> syncVaultNow(bool save);
    // The common end of syncVaultNow: clears isBusy when `clearBusy` (the
    // call set it) and marks the lookup as settled.
    void finishVaultLookup(bool clearBusy);

    // Merges a snapshot changed on this computer into the newest one of the
    // service and pushes the result whole, syncing again and retrying with
    // the given snapshot on a conflict while attempts are left. True when
    // the merged vault reached the service; false when the change waits here
    // behind needsPush (it is saved in every outcome and the catalog shows
    // it). Runs inside the caller's write queue operation. Throws only
    // AccountChangedError, when the account's local data was wiped during
    // one of its waits: nothing of it is adopted, saved or pushed then.
    async::Task<bool> commitSnapshot(VaultSnapshot snapshot, int attempts);
    // The time a commit stamps: now in whole milliseconds, halves away from
    // zero (every other stamp of the model cuts toward zero).
    [[nodiscard]] double commitStampMillis() const;
    // Puts the snapshot whole to the service (no force) and adopts the copy
    // the service stored, with the sealed attachment data it dropped filled
    // back from `snapshot`; saves the vault. Gives the stored copy as the
    // service answered it and throws the client's errors unchanged (a
    // refused write is IdentityClientError::conflict), and AccountChangedError
    // when the account's local data was wiped during the put; nothing
    // changes then.
    async::Task<VaultSnapshot> pushWholeSnapshot(VaultSnapshot snapshot);
    // Whether a whole-snapshot push failed because the service holds a
    // newer snapshot.
    [[nodiscard]] static bool isWholeSnapshotConflict(const std::exception_ptr& error);

    // The push after an unlock of changes saved here and never pushed: a
    // record round, or for a whole-snapshot vault the push of the whole
    // snapshot, recovering from a conflict. Does nothing without needsPush
    // or a data key. Runs inside an operation of the write queue. These
    // three throw AccountChangedError, having adopted, saved and pushed
    // nothing more, when the account's local data was wiped during a wait.
    async::Task<> pendingPush();
    // After the service refused the whole snapshot as a conflict: commits
    // it again, and when that neither succeeds nor leaves work waiting,
    // takes the website's copy.
    async::Task<> recoverWholeSnapshotConflict(VaultSnapshot pushed);
    // Replaces the local vault by the website's copy, dropping the vault's
    // keys first when conflictWipesVault says so; never while an attachment
    // has its bytes neither in its row nor in a file here.
    async::Task<> takeWebsiteCopy();
    // Drops the data key and every kept form of it: the recovery kit shown,
    // the wrapped key and its wrapping key in the key store, and the
    // security state's note of a wrapped key.
    void forgetVaultKeys();
    // The trace mark that ends an unlocked start, with the catalog's counts.
    void traceUnlockedDone();

private:
    // The whole snapshot of a vault the service keeps that way, attachment
    // data included; none when the account has none. Throws the client's
    // errors.
    async::Task<std::optional<VaultSnapshot>> fetchLegacySnapshot();
    // Adopts the whole snapshot the service answered for a vault it keeps
    // that way (none: the account has no snapshot).
    void adoptLegacySnapshot(std::optional<VaultSnapshot> fetched, bool save);
    // Reports a failed round or fetch; false.
    bool failVaultLookup(const std::exception_ptr& error);
    // The end of a commit whose change waits here: needsPush, saved, shown.
    bool keepCommitWaiting();

    void installPropertyObservers();

    // The two steps of persistVault(): the snapshot to save (writing the
    // sealed files it still needs, on the main thread), and the record
    // handed to the local vault, whose last step runs off the main thread.
    [[nodiscard]] VaultFileCopy snapshotForVaultFile();
    void writeVaultFile();
    // `local`, as the model made it.
    [[nodiscard]] VaultSaveQueue& vaultSaves() const noexcept;

public:
    // --- Local tools: their requests, the listener's queue and its hand-off. ---

    static constexpr std::string_view pairLinkCopiedText = "Pair link copied. Paste it into Raycast or Alfred.";
    // The quit's hand-off waits this long for the vault writes queued before
    // it; each request of a hand-off may take this long.
    static constexpr double quitWriteWaitSeconds = 3;
    static constexpr double handOffRequestSeconds = 4;

    // The desktop's clipboard; none where there is none.
    const std::unique_ptr<Clipboard> clipboard;

    // The whole response to one request of a local tool (LocalExchange).
    // The catalog and the refusals answer at once; a capture waits its turn
    // in the write queue, and its answer waits until the listener's queue is
    // on disk. Never throws.
    async::Task<std::string> handleLocalRequest(LocalHttpRequest request);
    // The catalog local tools offer completions from; needs the data key.
    [[nodiscard]] JSONValue localCatalogJSON() const;
    // Decides about one posted capture: filed at once while the vault is
    // open, else kept in the listener's queue; a capture the vault already
    // holds answers its note. Runs inside an operation of the write queue.
    async::Task<LocalCaptureReceipt> receiveListenerCapture(std::string id, std::string text);
    // Files the captures local tools posted while the vault was locked, one
    // by one through the write queue. Does nothing while it is locked.
    async::Task<> drainListenerQueue();
    // Puts the pair link (address and token) on the clipboard and says so.
    void copyPairLink();

private:
    // The whole answer to a local tool's catalog request while the vault is
    // open: the one kept since what the catalog is made of last changed, or
    // made anew.
    [[nodiscard]] std::string localCatalogAnswer();
    // The catalog as of `now` in `calendar`; needs the data key.
    [[nodiscard]] JSONValue localCatalogJSON(double now, const time::Calendar& calendar) const;

    LocalCatalogAnswer localCatalogAnswer_;
    bool localCatalogWatched_ = false;

public:
    // Hands what waits in the listener's queue to the account's ingest
    // service, each capture under its id, over `transport`. Waits for the
    // vault writes queued before it first, at most `maxWait` seconds when
    // given. Marks captures the vault holds as filed, sends only what is
    // still pending, and stops before the next capture when cancelled or
    // when the account changed. Never throws: what is not sent stays
    // pending.
    async::Task<> runListenerFlush(std::optional<double> maxWait, std::shared_ptr<const http::HttpTransport> transport);
    // Whether a quit has captures to hand off first: signed in with an
    // ingest token, and captures of the account pending that the ingest
    // service can take. Reads the queue as it is in memory.
    [[nodiscard]] bool hasPendingListenerCaptures() const;

private:
    // The note that filed the capture of this id, here or on another
    // computer: the first stored note with it as external id.
    [[nodiscard]] std::optional<std::string> sealedNoteOf(std::string_view captureId) const;
    // Files a received capture and keeps the outcome in the listener's
    // queue: filed with its note, removed when it holds nothing to file, or
    // left queued for the next drain or hand-off.
    async::Task<LocalCaptureReceipt> fileReceivedCapture(std::string id, std::string text,
                                                         std::optional<double> createdAt, double now);
    // The pending captures of the account that the ingest service can take
    // (its client ids); the others stay for the next unlock.
    [[nodiscard]] std::vector<LocalCapture> handOffCandidates(const std::optional<std::string>& accountId) const;
    // The note of each external id the vault holds, the first in snapshot
    // order.
    [[nodiscard]] std::map<std::string, std::string> sealedCaptures() const;
    // Waits until what the listener's queue changed is on disk.
    async::Task<> listenerQueueWritten();
    // One log line for each kind of capture id the ingest service refuses
    // among these (never an id or a text).
    void logRefusedCaptureIds(const std::vector<LocalCapture>& pending) const;
    // The captures whose hand-off request is under way: they are not filed
    // meanwhile, so that none is both sent and filed here.
    std::set<std::string> listenerPostsInFlight_;
    // Posts one capture to the ingest service, within the request bound.
    async::Task<bool> postToIngest(const LocalCapture& capture, const IngestCredentials& credentials,
                                   std::shared_ptr<const http::HttpTransport> transport);

public:
    // --- Sign-in by e-mail link and passkey, and the switch of account. ---

    Shell* const shell;                                  // none: alerts are only logged
    const std::unique_ptr<PasskeySignIn> passkeySignIn;  // none: a passkey sign-in fails

    static constexpr std::string_view linkSentText =
        "We emailed you a sign-in link. Open it on this computer, or paste it below.";
    static constexpr std::string_view couldNotSendEmailText = "Could not send the email.";
    static constexpr std::string_view badSignInLinkText = "That sign-in link is invalid or expired.";
    static constexpr std::string_view signInLinkAlertTitle = "Couldn't use that sign-in link";
    static constexpr std::string_view passkeyRefusedText = "That passkey could not sign you in.";
    static constexpr std::string_view passkeyFailedText = "Could not sign in with a passkey.";
    // "Enter the email for your <web domain> account."
    [[nodiscard]] static std::string enterEmailText();

    // Asks the service to e-mail a sign-in link to the address (trimmed; a
    // blank one only says to enter it). The service may sign the user in at
    // once instead; the sign-in is then completed.
    async::Task<> sendSignInLink(std::string email);
    // Signs in with the token of an e-mailed link. A refused link is shown
    // in errorMessage, or in an alert while signed in.
    async::Task<> signIn(std::string linkToken);
    // Signs in with a passkey, among those of the address when one is given
    // (trimmed; blank: any). holdsPanel is set while it runs.
    async::Task<> signInWithPasskey(std::optional<std::string> email);
    // Installs a sign-in: unless `confirmed`, first pauses in accountSwitch
    // when the link was not asked for here or when it would replace another
    // account's unsynced changes; replaces another account's local data;
    // then hands the session to the client, stores it, pulls the vault and
    // saves it, and last ends the replaced account's session on the service.
    // Never throws.
    async::Task<> completeSignIn(LoginResponse answer, bool fromLink, bool confirmed);
    // Goes on with the pending switch, replacing the account held here.
    // Does nothing without one.
    async::Task<> confirmAccountSwitch();
    // Drops the pending switch and ends its session on the service; every
    // local byte stays. Does nothing without one.
    async::Task<> cancelAccountSwitch();

public:
    // --- Vault creation, unlock and the unlocked start. ---

    static constexpr std::string_view stillCheckingText = "Still checking this account for an existing vault.";
    static constexpr std::string_view vaultNotReceivedText =
        "This computer has not received the vault yet. Retry before creating one.";
    static constexpr std::string_view couldNotCreateText = "Could not create the vault.";
    static constexpr std::string_view createdNotSyncedText =
        "The vault is on this computer, but it has not synced yet.";
    static constexpr std::string_view vaultNotSyncedHereText =
        "The vault has not synced to this computer yet. Check the network and try again.";
    static constexpr std::string_view wrongPassphraseText = "Wrong passphrase";
    static constexpr std::string_view wrongRecoveryCodeText = "That recovery code does not open this vault.";
    // "Sign in with your <web domain> account first."
    [[nodiscard]] static std::string signInFirstText();
    // "Enter the vault passphrase you set on <web domain>."
    [[nodiscard]] static std::string enterPassphraseText();

    // Makes the account's vault on this computer: checks that none is known
    // and that the passphrase is acceptable (the first problem goes to
    // errorMessage), provisions the keys off the main thread, opens the new
    // vault, seeds and pushes it, and offers the recovery kit. A call while
    // a vault is being made returns at once and changes nothing. Never
    // throws; the passphrases are wiped when it ends.
    async::Task<> createVault(crypto::SecretString passphrase, crypto::SecretString confirmation);
    // The second half of the creation: the starter brains and the absent
    // settings into the snapshot, the revision raised by one, saved, then
    // pushed whole. A vault the service refuses because the account has one
    // is discarded and the account's own fetched instead.
    async::Task<> seedAndPushNewVault();

    // Opens the vault with the passphrase as typed (tried as typed, then
    // trimmed): the configuration is synced first when this computer has
    // none, the key derived off the main thread, and an accepted key starts
    // the unlocked session. Failures go to errorMessage; never throws.
    async::Task<> unlockWithPassphrase(crypto::SecretString passphrase);
    // The same with the recovery code of the recovery kit, in any typed
    // form.
    async::Task<> unlockWithRecoveryCode(crypto::SecretString recoveryCode);
    // Syncs the vault inside the write queue when this computer has no
    // vault configuration yet.
    async::Task<> ensureVaultConfig();
    // Whether a key that an unlock begun at `epoch` for `accountId` derived
    // may still open the vault: no key change since, the same account (none
    // on both sides counts as the same), signed in, and still locked.
    [[nodiscard]] bool canAcceptUnlockedKey(std::int64_t epoch, const std::optional<std::string>& accountId) const;
    // After an accepted passphrase or recovery-code key: notes in the
    // security state whether the key store holds a wrapped key (no device
    // key wraps it here), saves the state, and starts the unlocked session.
    async::Task<> recordUnlock(crypto::SymmetricKey key);
    // Everything an unlock opens, in order: the key, the security state, the
    // recovery kit while it is not confirmed, the catalog, the shared
    // brains, a refresh, then one after another the pending push, the
    // listener's queue, the reminder completions, an armed voice capture
    // and a waiting note link; the trace window reopens first.
    async::Task<> startUnlockedSession(crypto::SymmetricKey key);

    // Plain: runs on the worker thread before each key derivation of a
    // creation or an unlock; tests hold a derivation back with it.
    std::function<void()> beforeKeyDerivation;

    // Asks for the microphone (the panel held meanwhile) and starts a
    // recording; stops the running one instead.
    async::Task<> startRecording();

private:
    // Encodes the security state and saves it in the key store; a state
    // that does not encode is not saved.
    void saveSecurityState();
    // Notes whether the key store holds a wrapped data key, and saves the
    // state.
    void recordWrappedKeyPresence();
    // The creation's steps after the checks, with isBusy and isProvisioning
    // set.
    async::Task<> provisionNewVault(crypto::SecretString passphrase);
    // Drops the vault the service refused as a second one of the account,
    // with every key of it, and fetches the account's own.
    async::Task<> discardRefusedVault();
    enum class UnlockSecret { passphrase, recoveryCode };
    // The common body of the two unlocks after their first checks: derives
    // the key off the main thread and, when it may still open the vault,
    // records the unlock; a secret that does not open it shows its
    // sentence.
    async::Task<> unlockWith(UnlockSecret kind, crypto::SecretString secret, VaultConfigV2 config);

public:
    // --- Capture records and capture filing. ---

    static constexpr std::string_view addTodosPrefix = "todo: ";

    // Builds the records of one capture against the model's lists and the
    // vault as it is now: the brain path, tags and people it names made to
    // exist, its default brain chosen (the picked brain when the model has
    // it, else the settings' default brain, their inbox brain,
    // "brain-inbox"), its note, todos, awaits and files sealed, and a new
    // snapshot with them in front, the starter brains when the model has
    // none, the settings' missing defaults, and the revision raised unless
    // the vault was rebuilt from the record log. Changes no field. Throws
    // CaptureError::locked() without a data key, and the engine's and the
    // sealing's errors.
    [[nodiscard]] FiledCapture buildFiledCapture(const CaptureInput& input);
    // The edit behind addTodos(): the text read as a todo line (after
    // "todo: "), filed as todos only, or as a whole capture when it gives
    // no todo. Its value is always true.
    [[nodiscard]] SnapshotEdit<bool> addTodosEdit(std::string text, std::optional<std::string> brainId);
    // Files the text as todos through the write queue: false for a blank
    // text, true once added, none when the write did not go through.
    async::Task<std::optional<bool>> addTodos(std::string text);

    // Shows the filed capture's lists, installs its snapshot with needsPush
    // set, saves it, and then starts the nudges of its awaits. The filing
    // and the composer's submit apply a capture this way. The snapshot is
    // moved out of `filed` into the model.
    void applyFiledCapture(FiledCapture& filed);
    // Files a capture that arrived without the composer and gives its note
    // id, or the id of the stored note that already carries its externalId
    // (then nothing changes). The capture is applied and on disk before the
    // round that pushes it; a failed push is left to the next round. Throws
    // the build's errors, and AccountChangedError when the account's data
    // was wiped during one of its waits.
    async::Task<std::string> fileCapture(IncomingCapture capture);
    // After the service refused a filed capture's whole snapshot: commits
    // it onto the service's newer one and gives the id of the note that
    // holds the capture afterwards.
    async::Task<std::string> commitCapture(FiledCapture filed, std::string externalId);
    // One mailbox capture: true when filed or already there; false while
    // the vault is locked or when filing failed.
    async::Task<bool> fileMailboxCaptureStep(CaptureRequest request);
    // Registers the chases of the awaits a capture filed
    // (postChaseNudges).
    async::Task<> postAwaitNudges(std::vector<Todo> awaits);

private:
    // The kept catalog the capture engine reads, made again from the one
    // before whenever the brains, the tags, the vault or the key changed.
    const CaptureCatalog& captureCatalog(const crypto::SymmetricKey& key);
    // The brain a capture is filed into when its text names none.
    [[nodiscard]] std::string captureDefaultBrainId(const std::optional<std::string>& picked,
                                                    const SnapshotSettings& settings) const;
    // The model's brains with the missing levels of the typed path added;
    // the starter brains when that leaves none.
    [[nodiscard]] std::vector<Brain> captureBrains(const std::optional<std::string>& path, double now) const;

    std::unique_ptr<CaptureCatalog> captureCatalog_;
    bool captureCatalogStale_ = true;
    bool captureCatalogWatched_ = false;

public:
    // --- The recovery kit and the passphrase change. ---

    static constexpr std::string_view vaultLockedText = "Unlock the vault first.";
    static constexpr std::string_view notCurrentPassphraseText = "That isn't your current vault passphrase.";
    static constexpr std::string_view differentVaultText =
        "That passphrase opens a different vault. Sync, then try again.";
    static constexpr std::string_view changedHereText =
        "Changed on this computer. It will sync when the network is back.";
    static constexpr std::string_view keysChangedElsewhereText =
        "Another device changed the vault keys just now. Your passphrase is unchanged. Try again.";

    // The recovery kit screen's confirm action: the kit is no longer
    // offered, the confirmation is kept with the vault, which is saved.
    void acknowledgeRecoveryKit();
    // The recovery secret of the open vault, formatted to show. Throws
    // RecoveryKitError (state/RecoveryKitError.hpp) while locked or when the
    // configuration keeps no sealed kit, and the crypto error of a kit that
    // does not open.
    [[nodiscard]] crypto::SecretString recoveryKitSecret() const;
    // Wraps the vault's key under a new passphrase: checks the three fields
    // here, then, behind the writes already queued, syncs, re-wraps off the
    // main thread, applies and saves the new configuration, pushes it and
    // checks that no other device's change won. None on success, else the
    // sentence for the settings to show; never throws and never writes
    // errorMessage. The passphrases are wiped when it ends.
    async::Task<std::optional<std::string>> changePassphrase(crypto::SecretString current,
                                                             crypto::SecretString newPassphrase,
                                                             crypto::SecretString confirmation);

private:
    // The change after its checks, as one operation of the write queue;
    // `heldKey` is the data key held when the change was asked for.
    async::Task<std::optional<std::string>> rewrapPassphraseNow(crypto::SecretString current,
                                                                crypto::SecretString newPassphrase,
                                                                crypto::SymmetricKey heldKey);
    // The new configuration in its three places, marked to be pushed and
    // saved on disk before anything is sent.
    async::Task<> applyChangedConfig(VaultConfigV2 config);
    // Pushes the changed configuration; none when it reached the service,
    // else the sentence of the failure.
    async::Task<std::optional<std::string>> pushChangedConfig();

public:
    // --- Note edits, synchronised setting edits, todos and templates. ---

    static constexpr std::string_view sharedBrainEditText = "Edit thoughts in a shared brain on the web.";

    // How an action's write ended: applied, not needed (the snapshot already
    // held the change), or refused (locked vault, failed edit; the pipeline
    // reported it).
    enum class EditStored { applied, unchanged, refused };
    // An edit that decides inside the write queue, on the snapshot of that
    // moment, whether anything changes: none when nothing does. Throws as a
    // SnapshotEdit does.
    using DecidedEdit = std::function<std::optional<VaultSnapshot>(const VaultSnapshot&, const crypto::SymmetricKey&)>;

    // The todos linked to the note, dismissed ones left out, oldest first
    // (equal times in list order).
    [[nodiscard]] std::vector<Todo> linkedTodos(const std::string& noteId) const;
    // Never for an archived note; by the member's pin list in a shared
    // brain, by the note's own flag otherwise.
    [[nodiscard]] bool isPinned(const Note& note) const;

    // Each note action queues one edit that looks the note up again when it
    // runs. A note the catalog does not hold is left alone.
    //
    // Saves the editor's title, plain text and body. Answers whether the
    // text is stored: true also when it was already, false when the note is
    // unknown or the write was refused.
    async::Task<bool> updateNote(std::string id, std::string title, std::string plainText, TipTapDoc body);
    // Moves the note with every todo linked to it into the brain.
    async::Task<> moveNote(std::string id, std::string brainId);
    // Pins or unpins a note of a personal brain; a note of a shared brain is
    // refused with sharedBrainEditText; an archived note stays as it is.
    async::Task<> togglePin(std::string noteId);
    // Archives or brings back the note. Once an archive is written, the
    // chase nudges of its active awaits are cancelled.
    async::Task<> setNoteArchived(std::string id, bool archived);
    // Deletes the note, keeping its linked todos detached or deleting them
    // too. Clears the selection of it first; once the delete is written,
    // cancels the chase nudges of the deleted active awaits and stops the
    // note's share links.
    async::Task<> deleteNote(std::string id, bool keepLinkedTodos);
    // A todo linked to the note, titled as the note.
    async::Task<> makeTodo(std::string fromNote);
    // A todo linked to the note with the title, trimmed; a blank one does
    // nothing.
    async::Task<> addLinkedTodo(std::string noteId, std::string title);
    // Cancels an await's chase nudge on the ingest service; a cancellation
    // that cannot be sent waits in the nudge retry queue. No id: nothing.
    async::Task<> cancelNudge(std::optional<std::string> ingestId);

    // The edit through the write queue (queueDecidedEdit), or inside an
    // operation already holding it (writeDecidedEdit). No failure handler:
    // a failure is shown on errorMessage.
    async::Task<EditStored> queueDecidedEdit(DecidedEdit edit);
    async::Task<EditStored> writeDecidedEdit(DecidedEdit edit);

    // The synchronised settings. Each setter stores the value with its
    // change time, deciding in its turn of the write queue whether the
    // stored value (absent counting as on) differs.
    async::Task<> setDoneAnimation(bool on);
    async::Task<> setAutoArchiveDoneThoughts(bool on);
    // The name the Today greeting uses, trimmed; none when absent or blank.
    [[nodiscard]] std::optional<std::string> preferredName() const;

    // Todos and their templates. The template actions answer the refusal's
    // sentence themselves (the sheets show it), leaving errorMessage alone;
    // the other two report on errorMessage as every write does.
    //
    // Replaces the todo's checklist. Answers whether the list is stored:
    // true also when it was already, false when the write was refused.
    async::Task<bool> editTodo(std::string id, std::vector<TodoItem> items);
    // A todo from the template, in the capture brain (the chosen one, else
    // the settings' default, else their inbox, else "brain-inbox"); its id,
    // or none when the template is unknown or the write was refused.
    async::Task<std::optional<std::string>> createTodo(std::string templateId);
    struct MadeTemplate {
        std::optional<std::string> id;       // the new template's
        std::optional<std::string> refusal;  // why none was made
    };
    async::Task<MadeTemplate> createTodoTemplate(std::string name);
    // Each answers why the change was refused, or none.
    async::Task<std::optional<std::string>> updateTodoTemplate(TodoTemplate changed);
    async::Task<std::optional<std::string>> deleteTodoTemplate(std::string id);

private:
    // The first note of the catalog with the id.
    [[nodiscard]] std::optional<Note> catalogNote(const std::string& id) const;
    // The chase ids of the note's linked active awaits, in list order.
    [[nodiscard]] std::vector<std::string> linkedChaseIds(const std::string& noteId) const;
    async::Task<> cancelNudges(std::vector<std::string> ingestIds);
    // Stops the note's public share links; failures are dropped.
    async::Task<> stopNoteShares(std::string noteId);

public:
    // --- The cloud refresh cycle, the sync status and the ingest mailbox. ---

    // The device word of the mailbox's notices: "... could not be added on
    // this computer".
    static constexpr std::string_view mailboxDeviceWord = "computer";
    // The nudge queue is worked off when its last run is more than this many
    // seconds old.
    static constexpr double nudgeRetrySeconds = 60;

    // One refresh of everything that syncs in the background, started by
    // refresh(): a pushing record round through the write queue (its failure
    // counted in syncFailures while signed in), then, locked, the check of
    // waiting captures; unlocked, the shared brains' poll, the mailbox pull
    // when due and the nudge queue when due. Never fails, shows nothing.
    async::Task<> cloudRefreshCycle();
    // The app became active: a refresh of any age when online and the last
    // cloud pull is MacSyncSchedule::staleAfter old or older (or none).
    void appBecameActive();
    // Online, bootstrapped, signed in with a vault, no account switch
    // waiting: the app's poll may refresh.
    [[nodiscard]] bool canSync() const;
    // The network monitor's report; true when it changed anything. A path
    // that comes back clears the failure count and refreshes: at once after
    // failures, else when the last pull is more than a second old.
    bool setPathOnline(bool usable);
    // The sync standing shown to the user.
    [[nodiscard]] MacSyncSchedule::Standing syncState() const;
    // "Synced 5m ago", "Offline", "Not syncing. Synced 2h ago", ... at `now`
    // (ms since 1970), in the user's locale and zone.
    [[nodiscard]] std::string syncStatusLine(Date now) const;
    // A client of the ingest service for the signed-in account's ingest
    // token, claiming as mailboxClaimDevice; none without an account or
    // token. A new one on every call.
    [[nodiscard]] std::unique_ptr<IngestClient> makeIngestClient() const;

    // While the vault is locked: asks the ingest service, at most every
    // MacSyncSchedule::waitingEvery less its slack, how many captures wait,
    // and shows that count less those given up. The answer is dropped when
    // the vault was unlocked, the session ended or the account changed
    // meanwhile. Never fails.
    async::Task<> checkWaitingCaptures();
    // Files the mailbox's waiting messages into the default brain, each
    // through the write queue and acknowledged once it is on disk; shows the
    // give-up notice. After a refused ingest token, with `allowTokenRepair`,
    // gets a new token once and pulls once more. Never fails, shows no
    // network error.
    async::Task<> pullMailbox(bool allowTokenRepair);
    // Whether a note of the snapshot carries this ingest id.
    [[nodiscard]] bool hasFiledCapture(const std::string& ingestId) const;
    // Files one pulled message through the write queue; true only when it
    // was filed and the local vault holding it is on disk.
    async::Task<bool> fileMailboxCapture(CaptureRequest request);
    // Forgets the mailbox's attempt counts when the account is no longer
    // the one given (none counts as an account of its own).
    void clearMailboxAttemptsIfAccountChanged(const std::optional<std::string>& accountId);
    // The notice after a failed repair of the ingest token.
    [[nodiscard]] static std::string mailboxUnreachableText();

    // Steps of the cycle: the shared brains' poll (single-flight; opens what
    // changed and pushes the queued check-offs) and the work-off of the
    // nudge retry queue. Neither fails nor shows a network error.
    async::Task<> pullSharedBrains();
    async::Task<> retryNudges();

private:
    // The continuous readings behind lastCloudPull, lastMailboxPull,
    // lastNudgeRetry and lastWaitingCheck.
    ContinuousStamp cloudPullStamp_;
    ContinuousStamp mailboxPullStamp_;
    ContinuousStamp nudgeRetryStamp_;
    ContinuousStamp waitingCheckStamp_;

    [[nodiscard]] std::optional<std::string> accountId() const;
    [[nodiscard]] bool isReviewDemo() const;
    // The brain mailed captures go into: the settings' default brain, else
    // their inbox brain, else "brain-inbox".
    [[nodiscard]] std::string mailboxBrainId() const;
    // One run of the mailbox pull off the main thread; the acknowledged ids.
    async::Task<std::vector<std::string>> runMailboxPull(std::shared_ptr<IngestClient> client,
                                                         std::uint64_t generation);
    // After a refused ingest token: a new one from the identity service,
    // stored, saved and pulled with once more; else the notice.
    async::Task<> repairIngestTokenAndPull();
    // The account the identity service answers, asked with `ask` off the
    // main thread; none when it fails.
    async::Task<std::optional<VevuAccount>> askAccount(std::function<VevuAccount(std::stop_token)> ask);

public:
    // --- Await nudges and their retry queue. ---
    //
    // An await's due nudge and its chase (the check-on reminder) live on the
    // ingest service under ids kept on the todo. A call that does not reach
    // the service waits in the nudge retry queue of the settings
    // (NudgeRetryQueue), once per request, until retryNudges() gets it
    // through. None of these shows anything, and a wipe of the account's
    // data during one ends it quietly (postChaseNudge excepted, which
    // throws).

    // Follows an effective await change on the ingest service: cancels,
    // registers and records the nudges its plan calls for, one after the
    // other.
    async::Task<> syncAwaitNudges(AwaitChange change);
    // Registers the chase of an active await with a check-on time, under
    // its chase id (given one through the write queue first when it has
    // none). The id the service gave, or none when nothing was registered.
    // Throws AccountChangedError when a wipe crossed one of its waits.
    async::Task<std::optional<std::string>> postChaseNudge(Todo await);
    // The chases of new awaits, in order, each id the service gave stored
    // on its await before the next.
    async::Task<> postChaseNudges(std::vector<Todo> awaits);
    // Gives the todo a new nudge id for its due nudge, or with `chase` for
    // its chase, stored here with needsPush set and no push (the next sync
    // carries it). Queued on the write queue. None while locked, after a
    // wipe, or when the todo cannot take it (gone, in a shared brain).
    async::Task<std::optional<std::string>> assignNudgeId(Todo todo, bool chase);
    // The edits that store the ids the service gave a todo's nudges; an
    // absent id is left as stored. Nothing to write when the todo holds
    // them already, is gone or lies in a shared brain: such an id is
    // dropped.
    [[nodiscard]] static DecidedEdit reminderIdsEdit(std::string todoId, std::optional<std::string> dueId,
                                                     std::optional<std::string> chaseId);
    [[nodiscard]] static DecidedEdit reminderIdEdit(std::string todoId, std::string chaseId);

private:
    // The main executor for the answers of the nudge calls: an answer that
    // arrives after the model went or the account's data was wiped is
    // dropped, and its waiting task ends with AccountChangedError.
    [[nodiscard]] exec::MainExecutor mainWhileAccountStays() const;
    // The todo's due nudge under the id (none: the service picks one).
    async::Task<std::optional<std::string>> postDueNudge(Todo todo, std::optional<std::string> ingestId);
    async::Task<> cancelNudgeOrThrow(std::optional<std::string> ingestId);
    async::Task<std::optional<std::string>> storeNewNudgeId(std::string todoId, bool chase, std::uint64_t generation);
    // The entries of the retry queue by kind.
    async::Task<> retryDueNudge(std::string todoId, double now);
    async::Task<> retryChaseNudge(std::string todoId, double now);

public:
    // --- Todo edits, awaits and local reminders. ---

    // The todo actions decide on the catalog when they are asked (whether
    // to write at all, which way a check-off goes) and queue one edit that
    // looks the todo up again in the snapshot of its turn
    // (edits/TodoActionEdits.hpp). Failures reach errorMessage as every
    // write's do; a locked vault writes and shows nothing.
    //
    // Ticks the todo off or on. A shared brain's todo goes to
    // setSharedTodoDone; an active await ticked off is answered with
    // awaitGotIt (the just-started marker of it cleared).
    async::Task<> setTodoDone(std::string id, bool done);
    // Deletes the todo, closing it in the detail pane first; once the delete
    // is written, withdraws the chase nudge of the active await it was.
    async::Task<> deleteTodo(std::string id);
    // Applies the editor's patch. Answers whether the change is stored: true
    // also when it was already, false when the write was refused.
    async::Task<bool> updateTodo(std::string id, TodoChange change);
    // Due tomorrow at its time of day, or at 08:00 as a whole day.
    async::Task<> moveTodoToTomorrow(std::string id);
    // Moves the todo into the brain and gives it the tags, each only when
    // given; stamped and stored in any case.
    async::Task<> setTodoBrain(std::string id, std::optional<std::string> brainId,
                               std::optional<std::vector<std::string>> tagIds);
    // Accepts (open) or dismisses a proposed todo; any other does nothing.
    async::Task<> setTodoStatus(std::string id, bool accept);

    // The awaits among the todos, in their order.
    [[nodiscard]] std::vector<Todo> awaits() const;
    // The check-on time a new await is offered (at the settings' reminder
    // hour, 8 without one); none when the user chose no check-on date.
    [[nodiscard]] std::optional<Date> defaultCheckOnAt() const;
    // The one way an await changes: the change applied to the todo as the
    // vault holds it in its turn of the write queue; once an effective
    // change is written, its nudges follow (syncAwaitNudges).
    async::Task<> changeAwait(std::string id, VaultWrites::AwaitEdit change);
    // changeAwait's edit, at the time of its turn: none when the change does
    // not apply; otherwise the changed snapshot, the change kept in `made`.
    [[nodiscard]] DecidedEdit changeAwaitEdit(std::string id, VaultWrites::AwaitEdit change,
                                              std::shared_ptr<std::optional<AwaitChange>> made);

    // The changes the await screens pass to changeAwait, bound to their
    // extra input: [at](const Todo& t, double now) { return awaitCheckAgain(t, now, at); }.
    // Each gives none when its guard fails: nothing changes then.
    [[nodiscard]] static std::optional<Todo> awaitStart(const Todo& todo, const WaitOnInput& input, double now);
    [[nodiscard]] static std::optional<Todo> awaitStart(const Todo& todo, std::optional<double> checkOnAt, double now);
    [[nodiscard]] static std::optional<Todo> awaitEdit(const Todo& todo, const WaitOnInput& input, double now);
    // Chased once more: the count raised, the chase stamped, the next
    // check-on set.
    [[nodiscard]] static std::optional<Todo> awaitFollowedUp(const Todo& todo, double now, double nextCheckOn);
    [[nodiscard]] static std::optional<Todo> awaitGotIt(const Todo& todo, double now);
    [[nodiscard]] static std::optional<Todo> awaitToTodo(const Todo& todo, double now);
    [[nodiscard]] static std::optional<Todo> awaitDrop(const Todo& todo, double now);
    [[nodiscard]] static std::optional<Todo> awaitWaitAgain(const Todo& todo, std::optional<double> checkOnAt,
                                                            double now);
    [[nodiscard]] static std::optional<Todo> awaitCheckAgain(const Todo& todo, double now, double at);
    // The guard shared by the changes of an active await.
    [[nodiscard]] static std::optional<Todo> applyToActiveAwait(const Todo& todo, double now,
                                                                const std::function<Todo(Todo, double)>& change);

    // The marker the await screens highlight a just-started await by: set
    // for a todo that can become an await (the window following it into
    // the awaits unless it shows today), kept afterwards only while the
    // todo is an active await.
    void markAwaitStarted(const std::string& id);
    void clearAwaitStarted(const std::string& id);
    // Notes in the vault's settings that the await sweep was dismissed now.
    async::Task<> dismissAwaitSweep();
    [[nodiscard]] VaultSnapshot setAwaitSweepDismissedAt(VaultSnapshot snapshot) const;

    // Where a tapped reminder leads: its thought (through openNoteLink), the
    // await, or the todo list with the reminder's todo open; the main window
    // is brought to the front for the last two. Nothing while signed out.
    void openReminderTarget(const std::optional<std::string>& noteId, const std::optional<std::string>& requestId);
    // Opens the thought, or keeps it for after the unlock while the vault is
    // locked. Nothing while signed out; returns before the note opens.
    void openNoteLink(std::string id);
    // Ticks off the own todos completed from reminder banners, each in
    // turn; the recorded completions are taken (cleared) even where nothing
    // applies. While locked they wait for the unlock.
    async::Task<> applyReminderCompletions();

private:
    // The first todo of the catalog with the id.
    [[nodiscard]] std::optional<Todo> catalogTodo(const std::string& id) const;
    // A shared brain's todo with the id, the first in brain order.
    [[nodiscard]] std::optional<Todo> sharedCatalogTodo(const std::string& id) const;
    // Ticks off one recorded completion where it applies; whether it did.
    async::Task<bool> applyReminderCompletion(std::string id);
    // The reminder centre's clicks reach the model: a tap opens its target,
    // a Complete wakes applyReminderCompletions.
    void bindReminderCenter();

public:
    // --- Brain and tag actions, note links and people actions. ---

    // The changes of the brains-and-tags organizer and of the people
    // screens are OrganizeEdits: the new snapshot made from the snapshot of
    // the edit's turn in the write queue, the data key and the time (ms
    // since 1970, whole, read when the edit runs). Each looks its brain,
    // tag, thought or person up in the snapshot it is given. It throws the
    // vault writes' errors, leaving everything as it was; a result equal to
    // the snapshot it was given writes nothing.
    using OrganizeEdit = std::function<VaultSnapshot(const VaultSnapshot&, const crypto::SymmetricKey&, double)>;

    // The brain new captures go into by default: the settings' default
    // brain while a brain has that id, else their inbox brain (existing or
    // not), else "brain-inbox".
    [[nodiscard]] std::string defaultBrainId() const;
    // The live thoughts (not archived, no habit) in the brain, or carrying
    // the tag.
    [[nodiscard]] std::int64_t noteCountInBrain(const std::string& brainId) const;
    [[nodiscard]] std::int64_t noteCountWithTag(const std::string& tagId) const;
    // Whether the vault configuration keeps a sealed recovery kit.
    [[nodiscard]] bool hasRecoveryKit() const;

    // Makes the brain the default one, stamping the setting's change time;
    // nothing for the current default or a brain the model does not show.
    // A failure goes to errorMessage.
    async::Task<> setDefaultBrain(std::string id);
    // Runs an organizer change through the write queue. None once it is
    // written, else the sentence for the organizer to show (the locked
    // vault's too); a failed push after it is shown on errorMessage.
    async::Task<std::optional<std::string>> editBrains(OrganizeEdit edit);
    // Deletes the brain or tag as editBrains does. Once the delete is
    // written, a main window showing it goes to the stream and the composer
    // no longer files into the deleted brain; a refusal leaves both alone.
    async::Task<std::optional<std::string>> deleteBrain(std::string id);
    async::Task<std::optional<std::string>> deleteTag(std::string id);

    // The organizer's edits, over the brain and tag writes. The tag edits
    // open the snapshot's tags themselves.
    [[nodiscard]] static OrganizeEdit createBrainEdit(BrainChange change);
    [[nodiscard]] static OrganizeEdit updateBrainEdit(std::string id, BrainChange change);
    [[nodiscard]] static OrganizeEdit deleteBrainEdit(std::string id);
    [[nodiscard]] static OrganizeEdit createTagEdit(std::string name, std::optional<std::string> parentId);
    [[nodiscard]] static OrganizeEdit updateTagEdit(std::string id, std::string name,
                                                    std::optional<std::string> parentId);
    [[nodiscard]] static OrganizeEdit deleteTagEdit(std::string id);

    // The thought editor's pickers: link or unlink a tag or person, or link
    // one made from a typed name (made first, linked after the thought's
    // own). A failure goes to errorMessage; while locked nothing is shown.
    async::Task<> setNoteTag(std::string noteId, std::string tagId, bool on);
    async::Task<> setNotePerson(std::string noteId, std::string personId, bool on);
    async::Task<> addNewTag(std::string name, std::string noteId);
    async::Task<> addNewPerson(std::string name, std::string noteId);

    struct CreatedPerson {
        std::optional<std::string> id;       // none when nothing was written
        std::optional<std::string> failure;  // the sentence for the sheet
    };
    // A person from the typed name (an address of an existing person gives
    // that person).
    async::Task<CreatedPerson> createPerson(std::string name);
    // Runs a people-screen change as editBrains runs an organizer change.
    async::Task<std::optional<std::string>> editPeople(OrganizeEdit edit);

    // The people screens' edits, over the people writes.
    [[nodiscard]] static OrganizeEdit updatePersonEdit(std::string id, PersonChange change);
    [[nodiscard]] static OrganizeEdit deletePeopleEdit(std::vector<std::string> ids);
    [[nodiscard]] static OrganizeEdit mergePeopleEdit(std::string keeperId, std::vector<std::string> sourceIds,
                                                      PersonMergeResolution resolution);
    [[nodiscard]] static OrganizeEdit setPersonAvatarEdit(std::string id, std::optional<IncomingAttachment> file);
    [[nodiscard]] static OrganizeEdit addPersonFilesEdit(std::string id, std::vector<IncomingAttachment> files);
    [[nodiscard]] static OrganizeEdit removePersonFileEdit(std::string id, std::string fileId);

private:
    // The edit through the write queue (queueOrganizeEdit), or inside an
    // operation already holding it (writeOrganizeEdit), decided on the
    // snapshot of its turn. Its failure goes to `onFailure`, else to
    // errorMessage; an OrganizeError is told with the host of the web app
    // the model talks to.
    async::Task<EditStored> queueOrganizeEdit(OrganizeEdit edit, FailureHandler onFailure);
    async::Task<EditStored> writeOrganizeEdit(OrganizeEdit edit, FailureHandler onFailure);
    // Through the write queue, answering the failure's sentence.
    async::Task<std::optional<std::string>> organizeEditFailure(OrganizeEdit edit);
    // The host of the web app's origin, as the sentences that send the user
    // there name it.
    [[nodiscard]] std::string webHost() const;

public:
    // --- Shared brains: polling, the shared todo push, seen marks and invites. ---
    //
    // The shared-brain work (poll, push) is single-flight through
    // sharedPullRunning: a poll that finds it set returns at once, a
    // check-off raises sharedSyncAgain instead, which the running poll's
    // tail consumes by pushing once more. It runs in the background: after
    // each wait it stops quietly when the data key, the session, the account
    // or the account generation changed, and it shows no network error.

    // True once this computer has read every shared brain from its start.
    static constexpr std::string_view sharedRereadKey = "vevu.sharedReread1";
    static constexpr std::string_view acceptNeedsWrapKeyText =
        "Open Vevu on the web once to set up sharing for this account, then accept here.";
    static constexpr std::string_view assignedToYouText = "Assigned to you";
    static constexpr std::string_view assignedToFormerMemberText = "Assigned to someone no longer on this brain";

    // After a poll (the cycle's poll included; declared with the cycle):
    // pushes the queued check-offs, re-plans the local reminders (after a
    // pull, else when the last plan is SharedBrainPoll::remindersEvery
    // old), sends the seen mark, and pushes once more when a check-off was
    // queued meanwhile.
    async::Task<> afterSharedPoll(bool pulled);
    // The ids of the scopes carrying a key wrap whose key is not held, when
    // the account's key could open them now; else none.
    [[nodiscard]] IdSet scopesAwaitingKeys(const std::vector<SharedBrainScope>& scopes) const;
    // Sends the check-offs queued on the shared brains, brain by brain;
    // keeps what was queued meanwhile and shows the first notice of a
    // dropped change. A brain without its key waits.
    async::Task<> pushSharedTodos();

    // Tells the service that the shared brain on screen was seen, once per
    // revision, while the app is active and the vault open; marks it read
    // here when nothing unread remains. Silent on every failure.
    async::Task<> markSharedBrainSeen();
    // The shared brain holding the todo, or none for an own todo.
    [[nodiscard]] std::optional<std::string> sharedBrainId(const std::string& todoId) const;
    // Whether the todo may be checked off here: always for an own todo.
    [[nodiscard]] bool sharedTodoCheckable(const Todo& todo) const;
    // "Assigned to you", "Assigned to <member>", or the former-member line
    // under a shared todo; none for an own or unassigned todo.
    [[nodiscard]] std::optional<std::string> assignmentLabel(const Todo& todo) const;
    // The shared todos assigned to this account, for Today. Each points
    // into sharedBrains as it is now.
    [[nodiscard]] std::vector<SharedTodoWrites::AssignedTodo> sharedTodosAssignedToMe() const;
    // Ticks a shared brain's todo off or on: queued on its scope and saved,
    // then pushed (or left to the running work). True when a shared brain
    // holds the todo and the change was queued or refused with a message on
    // errorMessage; false when no opened shared brain or scope holds it.
    async::Task<bool> setSharedTodoDone(std::string id, bool done);

    // The service behind one brain's push: both block and throw the
    // client's failures.
    struct SharedTodoServer {
        SharedTodoWrites::RecordPut put;
        SharedTodoWrites::MissedRecords missed;
    };
    [[nodiscard]] static SharedTodoServer sharedTodoServer(IdentityClient& client, std::string scopeId,
                                                           std::stop_token stop = {});

    // Answers an invitation to someone else's brain; the brain is busy in
    // sharedInviteBusy meanwhile, and a failure is shown on errorMessage. An
    // accept polls at once.
    async::Task<> acceptSharedBrainInvite(PendingSharedBrainInvite invite);
    async::Task<> declineSharedBrainInvite(PendingSharedBrainInvite invite);
    void clearInviteBusy(const PendingSharedBrainInvite& invite);
    // Blocks until every save of the shared brains handed over so far is on
    // disk (or failed).
    void flushSharedBrainSaves();

private:
    // Writes the shared brains' folder off the main thread, one save after
    // another in the order they were made; the reads at unlock and the clear
    // of a sign-out wait for the saves before them.
    SerialQueue sharedBrainSaves_;

    // What background shared-brain work holds on to across its waits.
    struct SharedWorkFor {
        std::optional<crypto::SymmetricKey> key;
        std::optional<std::string> accountId;
        std::uint64_t generation = 0;
        std::weak_ptr<const bool> alive;
    };
    [[nodiscard]] SharedWorkFor noteSharedWork() const;
    // The model is alive, signed in, with the same key, account and
    // generation.
    [[nodiscard]] bool sharedWorkStillFor(const SharedWorkFor& noted) const;
    // The poll once it holds sharedPullRunning.
    async::Task<> pollSharedBrainsHeld();
    // The listed scopes with what changed here while the poll ran: the
    // current queues, and the read marks made since `pollStart`.
    [[nodiscard]] std::vector<SharedBrainScope> withLocalChanges(std::vector<SharedBrainScope> pulled,
                                                                 Date pollStart) const;
    // Replaces the scopes and hands the save of the changed ones to
    // sharedBrainSaves_; a failed save is left for the next one.
    void keepSharedScopes(std::vector<SharedBrainScope> scopes);
    // The held key of a brain, by its canonical id.
    [[nodiscard]] std::optional<crypto::SymmetricKey> sharedKey(const std::string& brainId) const;
    // The index of the brain's scope in sharedScopes.
    [[nodiscard]] std::optional<std::size_t> sharedScopeIndex(const std::string& brainId) const;
    // One brain's push; false when the run must stop.
    async::Task<bool> pushSharedScope(SharedBrainScope scope, crypto::SymmetricKey key, std::string me,
                                      SharedWorkFor noted);
    // The push of a check-off under sharedPullRunning, or a request to the
    // work already running.
    async::Task<> pushOrAskAgain();
    void markInviteBusy(const PendingSharedBrainInvite& invite);
    // Runs an invitation's answer to the service off the main thread with
    // the invitation marked busy. False when it failed (its error shown, the
    // mark cleared) or the model went away meanwhile.
    async::Task<bool> answerSharedBrainInvite(const PendingSharedBrainInvite& invite,
                                              std::function<void(std::stop_token)> call);

public:
    // --- Attachment file fetch and shared-brain files. ---

    // Own attachment files. An id is downloaded when its row carries no
    // ciphertext, its file is not here, it is not loading and fileFetch does
    // not hold it back; in groups of at most BlobFetch::groupFiles files and
    // groupBytes bytes, one group after another. A lock, a sign-out or
    // another account stops the download under way and every later group.
    //
    // Starts the download of the note's missing files and returns at once;
    // nothing signed out, locked or for a note of a shared brain.
    void fetchFiles(const std::string& noteId);
    struct FileFetchPlan {
        std::vector<std::vector<std::string>> groups;
        std::optional<std::string> me;  // the account id when the plan was made
        std::vector<std::string> ids;   // every id of the groups, in order
    };
    // The body of that download: each group through fetchFileBatch while
    // the same account is signed in.
    async::Task<> downloadFiles(FileFetchPlan plan);
    // Downloads one group of own attachment files and keeps those written.
    async::Task<> fetchFileBatch(std::vector<std::string> ids);
    // Off the main thread: writes each envelope into the store under its
    // attachment id; the ids written, in order. A write that fails is left
    // out.
    [[nodiscard]] static std::vector<std::string> writeFetchedFile(const std::vector<BlobEnvelope>& envelopes,
                                                                   const AttachmentFileStore& store);
    // Behind the write queue: the written ids are on the service too; saves
    // the vault.
    async::Task<> finishFileFetch(std::vector<std::string> written);

    // Files of shared brains: one AttachmentFileStore per brain and key
    // epoch (SharedBrainStore::files), listed in sharedFilesOnDevice, with
    // the misses of their downloads in sharedFetch.
    //
    // The first shared brain holding a note of this id, with that note.
    [[nodiscard]] std::optional<std::pair<SharedBrainContents, Note>> sharedNote(const std::string& id) const;
    // The attachments of the shared note, in its brain's order.
    [[nodiscard]] std::vector<StoredAttachment> sharedAttachments(const std::string& noteId) const;
    // The opened attachment of a shared note when its sealed file is here
    // and opens with the brain's key; none otherwise. A file listed as here
    // that does not read is deleted and unlisted, so that it is fetched
    // again.
    [[nodiscard]] std::optional<IncomingAttachment> loadSharedAttachment(const StoredAttachment& attachment);
    // Whether the attachment's note is shared and its file is listed as on
    // this computer.
    [[nodiscard]] bool sharedFileOnMac(const StoredAttachment& attachment) const;
    // The sentence for an attachment that did not open; `name` is the
    // caller's word for its kind ("file", "recording"). Starts a forced
    // fetch of the note's shared files unless the file is here.
    [[nodiscard]] std::string unavailableAttachmentMessage(const StoredAttachment& attachment, const std::string& name);
    // Starts the download of the shared note's missing files and returns at
    // once; `force` forgets their misses first. Nothing signed out, locked
    // or for a note that is not shared.
    void fetchSharedFiles(const std::string& noteId, bool force);
    struct SharedFilePlan {
        std::vector<std::vector<std::string>> groups;
        std::optional<std::string> me;  // the account id when the plan was made
        std::vector<std::string> ids;   // every id of the groups, in order
        std::string brainId;
        SharedBrainScope scope;  // as it was when the plan was made
        std::string noteId;
        AttachmentBlobs::Sizes sizes;
    };
    // The body of that download: group after group while the same account
    // is signed in with the vault open and the brain at the plan's key
    // epoch; a new epoch plans again.
    async::Task<> downloadSharedFiles(SharedFilePlan plan);
    // Off the main thread: writes the envelopes of the ids into the store;
    // the ids written, in order.
    [[nodiscard]] static std::vector<std::string> storeAttachmentFiles(const std::vector<BlobEnvelope>& envelopes,
                                                                       const StringSet& ids,
                                                                       const AttachmentFileStore& store);

    static constexpr std::string_view notHereYetText =
        " is not on this computer yet. Check the connection and try again.";

private:
    // The downloads under way, stopped when the vault locks or the session
    // ends.
    void keepFileFetch(async::TaskHandle<> task);
    void stopFileFetches();
    std::vector<async::TaskHandle<>> fileFetchTasks_;
    bool fileFetchWatched_ = false;
    // Writes downloaded envelopes in a task of its own (a stop of the
    // download does not cut a write short), in the files' turn.
    async::Task<std::vector<std::string>> writeDownloaded(std::vector<BlobEnvelope> envelopes, StringSet ids,
                                                          AttachmentFileStore store);
    [[nodiscard]] bool stillSignedInAs(const std::optional<std::string>& me, std::uint64_t generation) const;
    void stopLoading(const std::vector<std::string>& ids);
    // The ids of the groups from `first` on, in order.
    [[nodiscard]] static std::vector<std::string> idsOfGroups(const std::vector<std::vector<std::string>>& groups,
                                                              std::size_t first);
    [[nodiscard]] std::optional<SharedBrainScope> sharedScope(const std::string& brainId) const;

public:
    // --- Opening and playing attachments, attachment labels and summaries. ---

    static constexpr std::string_view fileStillDownloadingText = "That file is still downloading.";
    static constexpr std::string_view fileNotHereText =
        "That file is not on this computer yet. Check the connection and try again.";
    static constexpr std::string_view recordingStillDownloadingText = "That recording is still downloading.";
    static constexpr std::string_view recordingNotHereText =
        "That recording is not on this computer yet. Check the connection and try again.";
    static constexpr std::string_view couldNotPlayText = "Could not play that recording.";
    // The name shown for a file whose sealed name does not open.
    static constexpr std::string_view unnamedAttachment = "Attachment";

    // Opens an attachment of a thought in the desktop's application for it:
    // a shared brain's first, else an own one, downloaded first when it is
    // neither in its row nor here. Failures go to errorMessage. Gives the
    // task that goes on with the opening, for callers that wait for it;
    // none when the action ended at once.
    std::optional<async::TaskHandle<>> openAttachment(const std::string& id);
    // The own attachment, once loaded (downloaded when needed), opened.
    async::Task<> openAttachmentWhenFetched(std::string id);
    // Writes the clear copy to a fresh subfolder of "Opened files" and hands
    // it to the shell; "Could not open <name>." when it cannot be written.
    // A lock or a change of account while it is written removes the copy.
    async::Task<> openDecryptedFile(IncomingAttachment attachment);
    // The same for a recording, handed to the player.
    std::optional<async::TaskHandle<>> playAttachment(const std::string& id);
    async::Task<> playRecordingWhenFetched(std::string id);
    // The own attachment in the clear: from its row's inline data, else its
    // sealed file here, else after one download of just it. None while
    // locked, for an unknown id, when the download fails, when the vault
    // locks or the account changes meanwhile, or when it does not open. A
    // file here that does not read while the service holds it is deleted,
    // so that the next attempt downloads it again.
    async::Task<std::optional<IncomingAttachment>> loadOwnAttachment(std::string id);
    // A sealed text held as a JSON envelope, opened; none when it is no
    // envelope or does not open.
    [[nodiscard]] static std::optional<std::string> decryptSealedText(const JSONValue& sealed,
                                                                      const crypto::SymmetricKey& key);
    // A number, or a string that reads as one, cut toward zero; none for
    // anything else and for what is not finite or does not fit 64 bits.
    [[nodiscard]] static std::optional<std::int64_t> wholeNumber(const JSONValue* value);

    // "1 recording", "3 images", "2 files", "2 attachments" (mixed kinds);
    // none without attachments. Needs no key.
    [[nodiscard]] std::optional<std::string> attachmentsLabel(const std::string& noteId) const;
    // The kinds of the note's typed attachment rows; without any, of its
    // raw rows.
    [[nodiscard]] std::vector<AttachmentKind> attachmentKinds(const std::string& noteId) const;
    // The note's files list, a shared brain's note first; empty while
    // locked.
    [[nodiscard]] std::vector<AttachmentSummary> attachmentSummaries(const std::string& noteId) const;
    // The entry of a raw attachment row of the note; none when the row is
    // not the note's or its name does not open.
    [[nodiscard]] static std::optional<AttachmentSummary> rawAttachmentSummary(const JSONValue& row,
                                                                               const std::string& noteId,
                                                                               const crypto::SymmetricKey& key);

private:
    // The first attachment row of an opened shared brain with this id.
    [[nodiscard]] std::optional<StoredAttachment> sharedAttachmentRow(const std::string& id) const;
    // Plays the recording; couldNotPlayText when the player refuses it.
    void playDecryptedRecording(const IncomingAttachment& recording);
    // Where each own attachment's file stands, for a summary.
    [[nodiscard]] std::vector<AttachmentSummary> ownAttachmentSummaries(const std::string& noteId,
                                                                        const crypto::SymmetricKey& key) const;
    [[nodiscard]] std::vector<AttachmentSummary> sharedAttachmentSummaries(const SharedBrainContents& brain,
                                                                           const std::string& noteId) const;

public:
    // --- Feed and search, and the composer's mention menu. ---

    // The notes of a section in display order, as positions: one below
    // `ownCount` is a place in `notes`, one from it a place in `joined`
    // (less ownCount), which holds the shared notes taking part.
    struct FeedList {
        std::vector<std::size_t> positions;
        std::vector<Note> joined;
        std::size_t ownCount = 0;

        [[nodiscard]] std::size_t size() const noexcept { return positions.size(); }
        [[nodiscard]] const Note& at(std::size_t row, const std::vector<Note>& own) const;
    };

    // The note list of windowSection in display order. A shared section: its
    // brain's notes, those pinned in pinnedNoteIds (and live) first, in the
    // brain's order; no sort and no archive filter. Every other section:
    // StreamFeed's list of its scope under the feed sort, the shared live
    // notes joined in the stream only. Not const: the first read installs
    // the watchers that keep feedList until one of its inputs changes.
    [[nodiscard]] std::vector<Note> feedNotes();
    // The same list without copying the own notes; valid until the notes,
    // brains, tags, vault, shared brains or section change.
    [[nodiscard]] const FeedList& feedList();
    // The live notes of the shared brains that the stream shows besides the
    // own notes, each once, with the personal pin in `pinned`.
    [[nodiscard]] std::vector<Note> sharedLiveNotes() const;
    // Stores the feed sort through the write queue; nothing is written or
    // stamped when the vault already has it (absent counting as newest).
    async::Task<> setFeedSort(FeedSort sort);
    [[nodiscard]] DecidedEdit feedSortEdit(FeedSort sort) const;
    // The sort stored with its "feedSort" stamp `now` (cut to whole
    // milliseconds); none when the snapshot has it already.
    [[nodiscard]] static std::optional<VaultSnapshot> feedSortChange(const VaultSnapshot& snapshot, double now,
                                                                     FeedSort sort);

    // The query, trimmed, is not empty, outside the todos section.
    [[nodiscard]] bool isSearching() const;
    // The notes matching searchQuery among the archived or live ones: in a
    // brain section that brain's own, else (live only) the own notes and the
    // shared live ones.
    [[nodiscard]] std::vector<NoteSearchHit> searchHits(bool archived) const;
    [[nodiscard]] std::vector<Todo> todoSearchResults(const std::vector<Todo>& shown) const;

    // The composer's mention menu. The token is the mention typed just
    // before captureCursor (a UTF-16 offset) in captureDraft.
    // "#:0:pro": the trigger, the start and the query; never the end.
    [[nodiscard]] static std::string mentionTokenKey(const ComposerToken& token);
    [[nodiscard]] bool showsMentionMenu() const;
    // The rows shown: none while no menu shows.
    [[nodiscard]] std::vector<MentionChoice> mentionChoices() const;
    // At most 8 rows for the token, shown or not.
    [[nodiscard]] std::vector<MentionChoice> mentionChoices(const ComposerToken& token) const;
    // Moves the highlight by `step` rows, wrapping around; nothing without rows.
    void moveMentionSelection(std::int64_t step);
    // Inserts the highlighted row, the highlight clamped into the rows.
    void pickSelectedMention();
    // Replaces the token at the cursor by the trigger and `slug` with a
    // space behind; clears the dismissal and the highlight. Nothing without
    // a token.
    void insertMention(const std::string& slug);

private:
    [[nodiscard]] FeedList computeFeedList();
    [[nodiscard]] FeedList sharedSectionFeed(const std::string& brainId) const;
    [[nodiscard]] std::optional<ComposerToken> composerToken() const;

    std::optional<FeedList> feedList_;  // none: to be computed at the next read
    bool feedWatched_ = false;

public:
    // --- Voice recording, pending files and recording controls. ---

    // Owned: the microphone and the composer's reading of files. None where
    // the process has no such part: a recording then cannot start, and
    // nothing is picked or pasted.
    const std::unique_ptr<MicCapture> mic;
    // Shared with the reads of pasted files that run off the main thread.
    const std::shared_ptr<FileIntake> fileIntake;

    static constexpr std::string_view micRefusedText = "Microphone permission is needed to record.";
    static constexpr std::string_view micTurnedOffText = "Turn on the microphone for Vevu in your desktop's settings.";
    static constexpr std::string_view couldNotRecordText = "Could not record.";
    static constexpr std::string_view recordingTooShortText = "That recording was too short.";
    static constexpr std::string_view couldNotResumeText = "Could not resume recording.";
    static constexpr std::string_view readyToVevuText = ". Vevu it when you are ready.";
    static constexpr std::string_view recordingMimeType = "audio/mp4";
    static constexpr double ceilingPollSeconds = 0.5;
    static constexpr Date doubleDropWindowMs = 50;

    // The live input level for the recording strip, 0...1: none without a
    // recorder, 0 while paused, else levelFromPower of the meter.
    [[nodiscard]] double recordingLevel();
    // (dB + 50) / 50 held within 0...1; not a number gives 0.
    [[nodiscard]] static double levelFromPower(float decibels) noexcept;
    // Replaces the size watch by a new one.
    void startCeilingWatch();
    // Every half second while recording: stops the recording once its file
    // reaches the ceiling and says so in `notice`.
    async::Task<> watchRecordingCeiling();

    // The composer's submit is enabled: not busy, unlocked, and a recording,
    // a pending file or a draft with more than blanks.
    [[nodiscard]] bool canSubmitCapture() const;
    // The open panel (the floating panel held meanwhile), then the chosen
    // files read and added, also when none was chosen.
    async::Task<> pickFiles();
    // Takes the files on a pasteboard, else its image; false when it holds
    // neither (the text view pastes text then). Files are read off the main
    // thread and added on a later turn; an image is added at once.
    bool addPastedFiles(const FileIntake::Pasteboard& pasteboard);
    // Hands a dropped item, read, to acceptDroppedAttachment on a later turn.
    void handleDrop(FileIntake::Loaded item, Date at);
    // Adds a dropped item unless a pasteboard took files at most 50 ms
    // before the drop (or after it): the same drag, reported twice.
    void acceptDroppedAttachment(FileIntake::Loaded item, Date at);
    // Screens the files by the attachment rules against those pending, adds
    // what passes and shows `errors` and the rules' sentences together.
    void addIncomingFiles(std::vector<IncomingAttachment> incoming, std::vector<std::string> errors);
    // Removes the pending file and stops its transcription.
    void removePendingFile(const std::string& id);
    // Pauses or resumes the running recording.
    void togglePauseRecording();
    // Installs the transcriber's callbacks, once in the model's life.
    void wireTranscriber();
    // Stores the trimmed transcript on the pending file `id`; blank texts and
    // files no longer pending change nothing.
    void receiveTranscript(const std::string& id, const std::string& text);
    // Takes or releases the transcriber's hold on the panel; a hold someone
    // else took is never released here.
    void setSpeechHold(bool hold);

private:
    struct LoadedFiles {
        std::vector<IncomingAttachment> attachments;
        std::vector<std::string> errors;
    };
    // Reads the files in order, none past the first one the attachment
    // limit refuses (nor any when the limit is reached): `room` files may
    // still be added.
    [[nodiscard]] static LoadedFiles loadFilesWithinLimit(FileIntake& intake,
                                                          const std::vector<std::filesystem::path>& paths,
                                                          std::int64_t room);
    // How many more files the capture takes.
    [[nodiscard]] std::int64_t roomForFiles() const;
    async::Task<> addPastedFilesLater(std::vector<std::filesystem::path> paths, std::weak_ptr<const bool> model);
    async::Task<> watchRecordingCeiling(std::weak_ptr<const bool> model);
    async::Task<> acceptDropLater(FileIntake::Loaded item, Date at, std::weak_ptr<const bool> model);
    // Turns a stopped clip into a pending recording and starts its
    // transcript; false (the file deleted) when it is not kept.
    bool keepRecordedClip(RecordedClip clip, bool keep);

public:
    // --- URL routing and draft insertion, alerts and website pages, the updater. ---

    // Stores the composer's draft and cursor (a UTF-16 offset, clamped to
    // the draft), switching a one-line thought that starts with a todo or
    // await marker to that mode without its marker.
    void updateCaptureDraft(std::string text, std::int64_t cursor);

    // Routes a link the desktop handed to the app, by the first rule that
    // applies: the pair link shows where the loopback listener is; the voice
    // link asks for a recording; the capture link adds its text to the
    // draft, the cursor at the end; a note link opens the note
    // (openNoteLink); a sign-in link signs in. Anything else is ignored.
    // Returns at once: the recording, the opening and the sign-in run in
    // tasks of their own, untracked.
    void handleOpenURL(std::string_view link);
    // The pair link's notice, naming the listener's fixed address.
    [[nodiscard]] static std::string pairLinkNoticeText();
    // The task a voice link starts: records at once when unlocked, else
    // arms the recording for the unlock; clears wantsImmediateVoice when it
    // ends either way.
    async::Task<> startRequestedVoice();
    // Shows the note in the main window. A note this computer lacks is
    // looked for with one vault sync first (unless an account switch
    // waits); a note still missing then is reported by the missing-note
    // alert. Nothing when the vault is locked after the sync, or when the
    // account changed during it.
    async::Task<> openNote(std::string id);

    // The alerts of the app, brought to the front of other applications;
    // each ends when the user has answered it. Without a shell they are
    // only logged.
    //
    // "This thought isn't on this device": "Open on the web" opens the
    // note's page on the website, "OK" does nothing more.
    async::Task<> showMissingNoteAlert(std::string noteId);
    // "Couldn't use that sign-in link" with the sentence, and "OK".
    async::Task<> showSignInLinkAlert(std::string sentence);
    // Opens the website's page at this path (relative to its origin) in
    // the browser.
    void openWebsite(std::string_view path);

    // The app shell's window manager; none (the start) shows no window. It
    // must unbind (nullptr) before it goes while the model lives.
    void bindWindows(Windows* windows) noexcept { windows_ = windows; }

private:
    Windows* windows_ = nullptr;

public:
    // --- Capture submit and rich capture text. ---

    static constexpr std::string_view vevuedText = "Vevued.";
    static constexpr std::string_view addedToTodosText = "Added to Todos.";
    static constexpr std::string_view vevuedOfflineText =
        "Vevued on this computer. It will sync when the network is back.";
    static constexpr std::string_view vevuedRateLimitedText = "Vevued on this computer. It will sync in a few minutes.";
    static constexpr std::string_view nothingToVevuText = "Nothing to vevu.";
    static constexpr std::string_view couldNotVevuText = "Could not vevu that.";
    static constexpr std::string_view newerVaultLostVevuText =
        "The website had a newer vault. This vevu was not saved. Try again.";
    static constexpr std::string_view recordingNotUploadedText =
        "The vevu is on the website, but the recording did not upload. Record it again.";

    // The composer's Return key and submit button: a one-line todo with
    // nothing attached and no recording goes straight to the todos, anything
    // else is filed whole behind the vault writes queued before it.
    async::Task<> submitComposer();
    // The todo fast path: the trimmed draft added as todos; the composer
    // cleared and "Added to Todos." once they are in.
    async::Task<> addDraftTodos();
    // The full path, run inside the write queue: the recording stopped, the
    // capture built from the composer, shown, the composer cleared and the
    // vault saved before the first wait, then one record round and exactly
    // one sentence. A lost whole-vault conflict puts the draft, cursor and
    // files back.
    async::Task<> submitCapture();
    // "Vevued as an Await. " + who + " · " + the check-on wording + ".".
    [[nodiscard]] std::string awaitFiledNotice(const CapturePreview::AwaitLine& line) const;
    // The sentence of a round that failed after the capture was saved here;
    // a refused session signs out instead.
    void showSubmitPushFailure(const std::exception_ptr& error);
    // Every end of a submit: vevuInFlight and isBusy cleared.
    void endSubmit();

    // The lines of one composer block as plain text, never none: its plain
    // text split on line feeds (one empty line when it has none), a code
    // block fenced by "```" lines.
    [[nodiscard]] static std::vector<std::string> plainLines(const TipTapNode& block);
    // The lines of every block, in order, joined by line feeds.
    [[nodiscard]] static std::string plainText(const std::vector<TipTapNode>& blocks);
    // The composer's blocks rebuilt against the text of the note as filed:
    // a block whose lines are all found in order is kept whole with its
    // formatting; one the parser changed keeps what the filed text holds, as
    // plain paragraphs (a one-line heading or paragraph keeps its kind and
    // attributes). Never an empty document.
    [[nodiscard]] static TipTapDoc richBody(const std::vector<TipTapNode>& blocks, const std::string& plainText);

private:
    // What a submit keeps to put back after a lost conflict.
    struct SubmittedComposer {
        std::string draft;
        std::int64_t cursor = 0;
        std::vector<ComposerFile> files;
    };
    // The steps of submitCapture from the start flags on; its caller ends
    // the submit however this ends.
    async::Task<> fileComposerCapture(CaptureInput input, std::optional<CapturePreview::AwaitLine> awaitLine,
                                      SubmittedComposer kept);
    // The whole-snapshot push of a legacy service after the round, and its
    // conflict merge.
    async::Task<> pushSubmittedWhole(FiledCapture filed, std::string successText, SubmittedComposer kept,
                                     std::uint64_t generation);
    // The capture text of the draft in the composer's mode; empty for a
    // blank draft.
    [[nodiscard]] std::string submittedText() const;
    // The settings' default reminder hour when it is an hour of the day.
    [[nodiscard]] static std::optional<int> captureReminderHour(const SnapshotSettings& settings);
    // The sentence of a build that failed.
    [[nodiscard]] static std::string buildFailureText(const std::exception_ptr& error);
    // The composer emptied after its capture was taken.
    void clearSubmittedComposer();
    // Waits until the saves handed to the local vault are on disk.
    async::Task<> vaultSavesOnDisk();

public:
    // --- The panel's recent list: its "Open Vevu" button. ---

    // Shows the main window through the bound window manager; nothing
    // while none is bound.
    void showMainWindow();
};

}  // namespace vevu
