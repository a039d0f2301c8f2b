/*
 * Carries the notification centre's events to the main thread and from there to the scheduler, the
 * stored completions or the app's open handler. adoptDelegate() or install() must run first, since
 * only they hand this object to the centre. A click to open goes straight to the bound handler or
 * waits in a single slot that bind() empties. A Complete click is written to the settings store,
 * then the app is woken to take it.
 */
#include "reminders/LocalReminderCenter.hpp"

#include <utility>

#include "reminders/LocalReminder.hpp"
#include "reminders/ReminderCompletions.hpp"

namespace vevu {

LocalReminderCenter::LocalReminderCenter(NotificationCenter& center, SettingsStore& defaults,
                                         LocalReminderScheduler& scheduler, exec::MainExecutor main,
                                         std::thread::id mainThread)
    : center_(center), defaults_(defaults), scheduler_(scheduler), main_(std::move(main)), mainThread_(mainThread) {}

LocalReminderCenter::~LocalReminderCenter() {
    // The flag is set only where this object made itself the delegate, so destroying one that
    // never did leaves another delegate in place.
    if (isDelegate_) center_.setDelegate(nullptr);
}

const NotificationCategory& LocalReminderCenter::reminderCategory() {
    static const NotificationCategory category{
        std::string(LocalReminder::todoCategory),
        {{std::string(LocalReminder::completeAction), "Complete", false}},
    };
    return category;
}

void LocalReminderCenter::adoptDelegate() {
    onMainThread([this] {
        center_.setDelegate(this);
        isDelegate_ = true;
        center_.setNotificationCategories({reminderCategory()});
    });
}

void LocalReminderCenter::install() {
    onMainThread([this] {
        center_.setDelegate(this);
        isDelegate_ = true;
        center_.requestAuthorization(authorizeAlert | authorizeSound | authorizeBadge, {});
    });
}

void LocalReminderCenter::bind(OpenHandler handler) {
    onMainThread([this, handler = std::move(handler)]() mutable {
        onOpen_ = std::move(handler);
        // Binding an empty handler stores it but keeps the waiting click for the next real one.
        if (!pending_ || !onOpen_) return;
        // The click is taken out of the slot before the handler runs, so a handler that calls
        // bind() again finds the slot empty and the click is not delivered twice.
        const Click click = std::move(*pending_);
        pending_.reset();
        // A copy: the handler may bind another in its place while it runs.
        const OpenHandler current = onOpen_;
        current(click.noteId, click.requestId);
    });
}

void LocalReminderCenter::willPresent(const NotificationRequest& request) {
    // The request is captured by value, because posted work may run after the centre's reference
    // has ended.
    onMainThread([this, request] { scheduler_.markDelivered(request); });
}

void LocalReminderCenter::didReceive(const NotificationResponse& response) {
    if (response.actionIdentifier == LocalReminder::completeAction) {
        onMainThread([this, request = response.request] { complete(request); });
        return;
    }
    // Both ids are copied into the click here, so the posted work needs nothing from the response.
    Click click{tappedNoteId(response.request.content), response.request.identifier};
    onMainThread([this, click = std::move(click)]() mutable { open(std::move(click)); });
}

std::optional<std::string> LocalReminderCenter::tappedNoteId(const NotificationContent& content) {
    const JSONValue* value = content.userInfo.find(LocalReminder::noteIdKey);
    if (const std::string* noteId = value ? value->stringValue() : nullptr; noteId && !noteId->empty()) {
        return *noteId;
    }
    if (!content.threadIdentifier.empty()) return content.threadIdentifier;
    return std::nullopt;
}

void LocalReminderCenter::onMainThread(std::function<void()> work) {
    if (std::this_thread::get_id() == mainThread_) {
        work();
        return;
    }
    // The token dies with this object, so a task that runs later finds the weak pointer expired
    // and does nothing. The check holds for the whole of the work because tasks and the destructor
    // run on the same thread.
    main_([alive = std::weak_ptr<const bool>(alive_), work = std::move(work)] {
        if (alive.lock()) work();
    });
}

void LocalReminderCenter::complete(const NotificationRequest& request) {
    // Recorded here, on the thread the app takes completions on, and before
    // the app is woken, so the wake always finds it.
    if (const auto todoId = ReminderCompletions::todoId(request.identifier, request.content.userInfo)) {
        ReminderCompletions(defaults_).add(*todoId);
    }
    // A copy is called, so the callback may replace onComplete while it runs.
    if (const std::function<void()> wake = onComplete) wake();
}

void LocalReminderCenter::open(Click click) {
    if (onOpen_) {
        const OpenHandler current = onOpen_;
        current(click.noteId, click.requestId);
        return;
    }
    pending_ = std::move(click);
}

}  // namespace vevu
