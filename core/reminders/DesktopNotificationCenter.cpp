/*
 * Holds scheduled notifications until they fall due, hands them to the desktop's server and tracks
 * them until they are closed or removed. add puts a request into pending_; checkDue takes due ones
 * out and passes them to show, which enters them in delivered_. shown then attaches the server's
 * id, by which actionInvoked and closed find the entry. Changes to pending_ set the write deadline
 * saveBy_ through markChanged, and a successful save clears it. wakeAt_ is the moment the next
 * checkDue is wanted; other methods only bring it forward, and checkDue sets it anew.
 */
#include "reminders/DesktopNotificationCenter.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "platform/files/AtomicFile.hpp"
#include "reminders/NotificationLog.hpp"

namespace vevu {
namespace {

// How long a change may wait for the next write when nobody flushes.
constexpr double saveDelayMs = 1000;
// The longest the centre sleeps without looking again: a change of the time
// zone moves calendar triggers without the clock being set.
constexpr double recheckMs = 60'000;
// The desktop's sound for a new message, in the freedesktop sound theme.
constexpr const char* messageSound = "message-new-instant";

// Takes the strings over by move; duplicate ids collapse into one.
std::unordered_set<std::string> setOf(std::vector<std::string> ids) {
    return {std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end())};
}

}  // namespace

DesktopNotificationCenter::DesktopNotificationCenter(exec::MainExecutor main, dbus::SessionBus* bus, Settings settings)
    : main_(std::move(main)), settings_(std::move(settings)), bus_(bus) {
    // Loaded before the alarm and the first check exist, so both work on the stored requests.
    pending_ = loadScheduledNotifications(settings_.pendingFile);
    if (bus) {
        server_.emplace(*bus);
        actions_ = server_->onActionInvoked(
            [this](std::uint32_t id, const std::string& action) { actionInvoked(id, action); });
        // The second argument is ignored: a close for whatever cause drops the entry.
        closes_ = server_->onClosed([this](std::uint32_t id, std::uint32_t) { closed(id); });
    }
    if (settings_.wakeByAlarm) alarm_ = std::make_unique<exec::WallClockAlarm>(main_, [this] { checkDue(); });
    // Posted rather than called, so that a delegate and categories set right after construction
    // are in place when overdue requests are shown.
    post([this] { checkDue(); });
}

DesktopNotificationCenter::~DesktopNotificationCenter() {
    *alive_ = false;
    // The alarm's callback holds a bare `this`, so it goes first.
    alarm_.reset();
    // A set saveBy_ means unsaved changes. A failure here is only logged, as there is no later
    // turn to try again.
    if (saveBy_) (void)save();
}

void DesktopNotificationCenter::post(exec::Task task) {
    // The task owns a share of the flag, so the flag can still be read when the centre, and any
    // `this` inside the task, is gone.
    main_([alive = alive_, task = std::move(task)] {
        if (*alive) task();
    });
}

std::optional<double> DesktopNotificationCenter::dueAt(const ScheduledNotification& entry,
                                                       const time::Calendar& calendar) const {
    // Without a trigger the request is due from the moment it was added.
    if (!entry.request.trigger) return entry.addedAtMs;
    if (const auto* interval = std::get_if<IntervalTrigger>(&*entry.request.trigger)) {
        // An interval of 90 seconds added at 1,000,000 ms is due at 1,090,000 ms.
        const double at = entry.addedAtMs + interval->seconds * 1000;
        // Negative, NaN and overflowing intervals have no due time. add refuses such a request,
        // and checkDue leaves one that came from the file pending.
        if (!(interval->seconds >= 0) || !std::isfinite(at)) return std::nullopt;
        return at;
    }
    const auto& at = std::get<CalendarTrigger>(*entry.request.trigger);
    return calendar.date(at.year, at.month, at.day, at.hour, at.minute);
}

void DesktopNotificationCenter::checkDue() {
    // One time and one calendar serve the whole pass, so all entries are judged at the same
    // moment.
    const double now = settings_.now();
    const time::Calendar calendar = settings_.calendar();
    std::vector<std::pair<double, NotificationRequest>> due;
    std::optional<double> next;
    std::erase_if(pending_, [&](ScheduledNotification& entry) {
        const auto at = dueAt(entry, calendar);
        if (!at) return false;
        if (*at > now) {
            next = std::min(next.value_or(*at), *at);
            return false;
        }
        // The request is moved out only when its entry is about to be erased; an entry that stays
        // is left whole.
        due.emplace_back(*at, std::move(entry.request));
        return true;
    });
    // pending_ is in the order of adding, so the due ones are sorted by time; equal times keep
    // their order.
    std::ranges::stable_sort(due, {}, &std::pair<double, NotificationRequest>::first);
    for (auto& [at, request] : due) show(std::move(request));
    if (!due.empty()) {
        // Written after the delegate has heard of them (its tasks come
        // first), so a request is never gone from the file before it is
        // recorded as shown.
        markChanged();
        post([this] { (void)save(); });
    }
    if (saveBy_ && *saveBy_ <= now) (void)save();

    // The earliest of three moments wins. With now = 0, a request due at 90,000 and a write at
    // 1,000, the wake is 1,000; with neither it is 60,000.
    double wake = now + recheckMs;
    if (next) wake = std::min(wake, *next);
    if (saveBy_) wake = std::min(wake, *saveBy_);
    wakeAt_ = wake;
    if (alarm_) alarm_->wakeAt(wake);
}

void DesktopNotificationCenter::show(NotificationRequest request) {
    // The server's id arrives later, if at all, so the entry gets an id of its own that the answer
    // can be matched to.
    const std::uint64_t localId = nextLocalId_++;
    if (server_) {
        server_->notify(desktopForm(request), [this, alive = alive_, localId](std::optional<std::uint32_t> id) {
            if (*alive) shown(localId, id);
        });
    }
    // Captures a copy, since the request itself moves into delivered_ below. The delegate is read
    // when the task runs, so one that was cleared meanwhile is not called.
    post([this, request] {
        if (delegate_) delegate_->willPresent(request);
    });
    // The server id stays absent until shown fills it in, and for good when there is no server.
    delivered_.push_back({localId, std::move(request), std::nullopt});
}

dbus::DesktopNotification DesktopNotificationCenter::desktopForm(const NotificationRequest& request) const {
    const NotificationContent& content = request.content;
    dbus::DesktopNotification notification;
    notification.appName = settings_.appName;
    notification.appIcon = settings_.appIcon;
    notification.summary = content.title;
    notification.body = content.body;
    notification.actions.emplace_back(defaultNotificationAction, settings_.openLabel);
    const auto category = std::ranges::find(categories_, content.categoryIdentifier, &NotificationCategory::identifier);
    // An empty category identifier means no category, even if a registered one has an empty
    // identifier too.
    if (!content.categoryIdentifier.empty() && category != categories_.end()) {
        for (const NotificationAction& action : category->actions) {
            notification.actions.emplace_back(action.identifier, action.title);
        }
    }
    notification.urgency = content.interruptionLevel == InterruptionLevel::timeSensitive
                               ? dbus::DesktopNotification::Urgency::critical
                               : dbus::DesktopNotification::Urgency::normal;
    if (content.defaultSound) notification.soundName = messageSound;
    return notification;
}

void DesktopNotificationCenter::shown(std::uint64_t localId, std::optional<std::uint32_t> serverId) {
    const auto found = std::ranges::find(delivered_, localId, &Delivered::localId);
    if (found != delivered_.end()) {
        // The answer may carry no id. The entry then still counts as delivered, but no click or
        // close can match it, and it stays until removeDelivered.
        found->serverId = serverId;
    } else if (serverId && server_) {
        // Removed while the server was still putting it up.
        server_->close(*serverId);
    }
}

void DesktopNotificationCenter::actionInvoked(std::uint32_t serverId, const std::string& action) {
    // Wrapped in an optional so that entries still without a server id never match.
    const auto found = std::ranges::find(delivered_, std::optional(serverId), &Delivered::serverId);
    if (found == delivered_.end()) return;
    const NotificationContent& content = found->request.content;
    const auto category = std::ranges::find(categories_, content.categoryIdentifier, &NotificationCategory::identifier);
    // Checked against the categories registered at the time of the click, so an action that has
    // since been replaced is not passed on.
    const bool offered =
        action == defaultNotificationAction ||
        (!content.categoryIdentifier.empty() && category != categories_.end() &&
         std::ranges::find(category->actions, action, &NotificationAction::identifier) != category->actions.end());
    if (!offered) return;
    if (delegate_) delegate_->didReceive({action, found->request});
}

void DesktopNotificationCenter::closed(std::uint32_t serverId) {
    std::erase_if(delivered_, [&](const Delivered& entry) { return entry.serverId == serverId; });
}

void DesktopNotificationCenter::requestAuthorization(unsigned, AuthorizationReply reply) {
    if (reply) post([reply = std::move(reply)] { reply(true, std::nullopt); });
}

void DesktopNotificationCenter::authorizationStatus(StatusReply reply) {
    if (!reply) return;
    // Without a connection there is nobody to ask, so the answer is posted at once.
    if (bus_ == nullptr || !bus_->isConnected()) {
        post([reply = std::move(reply)] { reply(AuthorizationStatus::denied); });
        return;
    }
    // Whoever owns the server's name shows what the app sends; a failed
    // question counts as nobody.
    bus_->call({.destination = "org.freedesktop.DBus",
                .path = "/org/freedesktop/DBus",
                .interface = "org.freedesktop.DBus",
                .member = "NameHasOwner",
                .arguments = {dbus::Value::string(dbus::DesktopNotifications::serviceName)},
                .replySignature = "(b)"},
               // The bus answers on the main executor, never inside the call.
               [alive = alive_, reply = std::move(reply)](const dbus::MethodReply& answer) {
                   if (!*alive) return;
                   // ok() is tested first, so the values are read only from a successful answer; a
                   // value that is no boolean counts as false.
                   const bool owned = answer.ok() && answer.values().front().as<bool>().value_or(false);
                   reply(owned ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
               });
}

void DesktopNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories) {
    categories_ = std::move(categories);
}

void DesktopNotificationCenter::setDelegate(NotificationCenterDelegate* delegate) { delegate_ = delegate; }

void DesktopNotificationCenter::pendingRequests(RequestsReply reply) {
    if (!reply) return;
    std::vector<NotificationRequest> requests;
    requests.reserve(pending_.size());
    // Copied at the time of the call: changes made before the reply runs do not show in it.
    for (const ScheduledNotification& entry : pending_) requests.push_back(entry.request);
    post([reply = std::move(reply), requests = std::move(requests)]() mutable { reply(std::move(requests)); });
}

void DesktopNotificationCenter::deliveredIds(IdsReply reply) {
    if (!reply) return;
    std::vector<std::string> ids;
    ids.reserve(delivered_.size());
    for (const Delivered& entry : delivered_) ids.push_back(entry.request.identifier);
    post([reply = std::move(reply), ids = std::move(ids)]() mutable { reply(std::move(ids)); });
}

void DesktopNotificationCenter::add(NotificationRequest request, AddReply reply) {
    const double now = settings_.now();
    ScheduledNotification entry{std::move(request), now};
    // Worked out before the request is accepted: an absent due time refuses it, a valid one sets
    // the wake below.
    const auto due = dueAt(entry, settings_.calendar());
    std::optional<NotificationError> error;
    // What the file cannot hold is refused here rather than lost at the
    // next write.
    if (entry.request.identifier.empty() || !due || !JSONValue(entry.request.content.userInfo).survivesJSONText()) {
        error = NotificationError(NotificationError::Kind::invalid);
    } else {
        const std::string& id = entry.request.identifier;
        // Adding a held identifier replaces the old request, and an interval starts again from
        // now. `id` refers into `entry`, so this must run before the entry is moved.
        std::erase_if(pending_, [&](const ScheduledNotification& held) { return held.request.identifier == id; });
        pending_.push_back(std::move(entry));
        markChanged();
        // A due time already past is not shown from here; it brings the wake forward and checkDue
        // shows it.
        wakeNoLaterThan(*due);
    }
    // No error means the request is held, not that it is in the file; flush reports on the write.
    if (reply) post([reply = std::move(reply), error] { reply(error); });
}

void DesktopNotificationCenter::removePending(std::vector<std::string> identifiers, DoneReply done) {
    const auto ids = setOf(std::move(identifiers));
    if (std::erase_if(pending_,
                      [&](const ScheduledNotification& entry) { return ids.contains(entry.request.identifier); }) > 0) {
        // Unknown identifiers change nothing and cause no write.
        markChanged();
    }
    if (done) post(std::move(done));
}

void DesktopNotificationCenter::removeDelivered(std::vector<std::string> identifiers, DoneReply done) {
    const auto ids = setOf(std::move(identifiers));
    std::erase_if(delivered_, [&](const Delivered& entry) {
        if (!ids.contains(entry.request.identifier)) return false;
        // An entry whose server id has not arrived is just erased; shown closes the notification
        // when the id comes.
        if (entry.serverId && server_) server_->close(*entry.serverId);
        return true;
    });
    if (done) post(std::move(done));
}

void DesktopNotificationCenter::flush(AddReply done) {
    std::optional<NotificationError> error;
    // With nothing unsaved no write is made and the reply carries no error.
    if (saveBy_ && !save()) error = NotificationError(NotificationError::Kind::notStored);
    if (done) post([done = std::move(done), error] { done(error); });
}

void DesktopNotificationCenter::markChanged() {
    // The first unsaved change fixes the deadline, and later ones do not push it back: changes at
    // 0 and 900 ms are both due for writing at 1,000 ms.
    if (saveBy_) return;
    saveBy_ = settings_.now() + saveDelayMs;
    wakeNoLaterThan(*saveBy_);
}

bool DesktopNotificationCenter::save() {
    try {
        saveScheduledNotifications(settings_.pendingFile, pending_);
        // Cleared only after the write has returned, so a failed one still counts as unsaved.
        saveBy_.reset();
        return true;
    } catch (const files::FileError&) {
        notificationLog.error("The pending notifications could not be written; trying again shortly.");
        // Sets a new deadline instead of trying again on the spot; checkDue retries once it has
        // passed, and flush or the destructor may do so sooner.
        saveBy_ = settings_.now() + saveDelayMs;
        return false;
    }
}

void DesktopNotificationCenter::wakeNoLaterThan(double ms) {
    // Keeps an earlier wake: with one set for 5,000, asking for 8,000 changes nothing, while
    // asking for 3,000 moves it.
    if (wakeAt_ && *wakeAt_ <= ms) return;
    wakeAt_ = ms;
    if (alarm_) alarm_->wakeAt(ms);
}

}  // namespace vevu
