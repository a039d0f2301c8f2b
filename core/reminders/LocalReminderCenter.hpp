// The app's end of the notification centre: it gives completable reminders
// their Complete button, hands a click on a reminder to the app's open
// handler, records a Complete click among the pending completions before it
// wakes the app, and tells the scheduler when a reminder is shown so that it
// is not armed again. It knows nothing of the vault: a click reaches the app
// as the thought id, when the reminder names one, and the request id.
//
//     LocalReminderCenter reminders(center, settings, scheduler, main);
//     reminders.adoptDelegate();
//     reminders.onComplete = [&model] { model.applyCompletions(); };
//     reminders.bind([&model](std::optional<std::string> noteId, std::string requestId) { ... });
//
// The app makes one, at launch, for the life of the process.
//
// Threads: the fields are touched only on the main executor's thread. The
// calls made from elsewhere (adoptDelegate, install, bind, and the centre's
// events should a centre report them off that thread) are posted to it and
// return at once; on that thread they take effect before they return. A
// Complete click is recorded on that thread too, where the app takes the
// recorded completions, so a click and a take never interleave.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/exec/MainExecutor.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "reminders/NotificationCenter.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class LocalReminderCenter final : public NotificationCenterDelegate {
public:
    // Opens the target of a clicked reminder: the thought id when the
    // reminder names one, and the request id to route by otherwise.
    using OpenHandler = std::function<void(const std::optional<std::string>& noteId, const std::string& requestId)>;

    // The centre, the store and the scheduler must outlive this object.
    // `mainThread` is the thread `main` runs its tasks on.
    LocalReminderCenter(NotificationCenter& center, SettingsStore& defaults, LocalReminderScheduler& scheduler,
                        exec::MainExecutor main, std::thread::id mainThread = std::this_thread::get_id());
    // Stops being the centre's delegate, when it is. Call on the main thread;
    // work posted earlier and still queued is dropped.
    ~LocalReminderCenter() override;
    LocalReminderCenter(const LocalReminderCenter&) = delete;
    LocalReminderCenter& operator=(const LocalReminderCenter&) = delete;

    // The one category this app offers: "vevu.todo" with its Complete
    // action. Freedesktop servers can neither unlock the session before an
    // action nor show an icon in place of its title, so the action asks for
    // neither; none is needed, as recorded completions are applied only
    // with the vault unlocked.
    [[nodiscard]] static const NotificationCategory& reminderCategory();

    // Becomes the centre's delegate and makes the reminder category the only
    // one. Asks for no permission.
    void adoptDelegate();

    // Becomes the centre's delegate without registering the category. The
    // desktop has no permission to ask for: the request for alert, sound and
    // badge is made and its answer ignored.
    void install();

    // Sets the open handler, replacing any earlier one. A click kept while
    // none was set is handed to the new handler once, and forgotten.
    void bind(OpenHandler handler);

    // Woken, on the main thread, after every Complete click, whether or not
    // the click named a todo; the app takes the recorded completions from
    // it. Unset, the recorded ids wait for the app's next take.
    std::function<void()> onComplete;

    // --- NotificationCenterDelegate ---------------------------------------
    // Marks the request delivered with the scheduler. The desktop shows
    // every notification the same way whether the app is in front or not,
    // so there is no presentation to answer.
    void willPresent(const NotificationRequest& request) override;
    // A Complete click records its todo and wakes the app; any other click
    // opens the reminder's target, or is kept until bind() when no handler
    // is set (only the latest such click).
    void didReceive(const NotificationResponse& response) override;

    // The thought a clicked reminder opens: a non-empty "vevu.noteId" text
    // of the user info, else a non-empty thread identifier, else none.
    [[nodiscard]] static std::optional<std::string> tappedNoteId(const NotificationContent& content);

private:
    struct Click {
        std::optional<std::string> noteId;
        std::string requestId;
    };

    // Runs `work` now when called on the main thread, else posts it there;
    // posted work is dropped once this object is gone.
    void onMainThread(std::function<void()> work);
    void complete(const NotificationRequest& request);
    void open(Click click);

    NotificationCenter& center_;
    SettingsStore& defaults_;
    LocalReminderScheduler& scheduler_;
    exec::MainExecutor main_;
    std::thread::id mainThread_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

    OpenHandler onOpen_;
    std::optional<Click> pending_;
    bool isDelegate_ = false;
};

}  // namespace vevu
