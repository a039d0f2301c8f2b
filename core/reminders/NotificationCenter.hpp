// The notification centre of this computer as local reminders see it:
// requests scheduled to be shown at a time, the notifications shown and still
// listed, the categories whose actions a notification offers, and the two
// things the user's side reports (a notification about to be shown, a click
// on it or on one of its actions).
//
// Contract of every implementation:
// - Calls take effect in the order they are made.
// - Every reply and every delegate event is posted to the main executor the
//   centre was made with, never run inside the call, so a caller may make the
//   next call from a reply without growing the stack.
// - A reply may be an empty function: the caller does not wait for it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu {

// Why the centre refused an operation. The message names the case, never
// what the request carries.
class NotificationError : public std::runtime_error {
public:
    enum class Kind {
        refused,      // the centre does not allow this app to notify
        invalid,      // the request cannot be scheduled (no identifier, a trigger that names no time)
        unavailable,  // the centre cannot be reached
        notStored,    // the centre could not keep its requests on disk
    };

    explicit NotificationError(Kind kind);
    [[nodiscard]] Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

enum class InterruptionLevel {
    active,         // shown at once, with sound
    timeSensitive,  // breaks through a do-not-disturb setting where the desktop allows it
};

struct NotificationContent {
    std::string title;
    std::string body;
    // Texts (or numbers) the app reads back from a response.
    JSONObject userInfo;
    // The category whose actions the notification offers; empty for none.
    std::string categoryIdentifier;
    InterruptionLevel interruptionLevel = InterruptionLevel::active;
    // Groups notifications; empty for none.
    std::string threadIdentifier;
    // Play the desktop's sound for a new message.
    bool defaultSound = false;

    friend bool operator==(const NotificationContent&, const NotificationContent&) = default;
};

// Falls due this many seconds after the request was added.
struct IntervalTrigger {
    double seconds = 1;
    friend bool operator==(const IntervalTrigger&, const IntervalTrigger&) = default;
};

// Falls due at the start of this wall-clock minute, read in the time zone
// current when it comes round (so a zone change moves it with the clock).
struct CalendarTrigger {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    friend bool operator==(const CalendarTrigger&, const CalendarTrigger&) = default;
};

// Triggers never repeat: a request is shown once and leaves the pending list.
using NotificationTrigger = std::variant<IntervalTrigger, CalendarTrigger>;

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    // Absent: shown as soon as it is added.
    std::optional<NotificationTrigger> trigger;

    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

// One button a notification of a category offers.
struct NotificationAction {
    std::string identifier;
    std::string title;
    // The desktop should unlock the session before carrying it out.
    bool authenticationRequired = false;

    friend bool operator==(const NotificationAction&, const NotificationAction&) = default;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;

    friend bool operator==(const NotificationCategory&, const NotificationCategory&) = default;
};

// The action id of a click on the notification itself rather than on one of
// its buttons.
inline constexpr std::string_view defaultNotificationAction = "default";

struct NotificationResponse {
    // defaultNotificationAction or the identifier of a category's action.
    std::string actionIdentifier;
    // The request as it was added: identifier, user info, thread identifier.
    NotificationRequest request;
};

// What the app is told of its notifications, on the main executor.
class NotificationCenterDelegate {
public:
    virtual ~NotificationCenterDelegate() = default;
    // The request fell due and is being shown now (the app runs, so it is
    // always shown in front of it).
    virtual void willPresent(const NotificationRequest& request) = 0;
    // The user clicked the notification or one of its actions.
    virtual void didReceive(const NotificationResponse& response) = 0;
};

// What the app asks to be allowed to do, as bits.
enum AuthorizationOption : unsigned {
    authorizeBadge = 1,
    authorizeSound = 2,
    authorizeAlert = 4,
};

// Whether the desktop shows this app's notifications, as the centre reads it
// now. A Linux desktop has no per-app permission: it shows them whenever a
// notification server runs, so only authorized and denied occur there.
enum class AuthorizationStatus {
    notDetermined,  // never asked
    denied,         // nothing will show them
    authorized,
    provisional,  // shown quietly, without interrupting
};

class NotificationCenter {
public:
    using StatusReply = std::function<void(AuthorizationStatus status)>;
    using AuthorizationReply = std::function<void(bool granted, std::optional<NotificationError> error)>;
    using RequestsReply = std::function<void(std::vector<NotificationRequest> requests)>;
    using IdsReply = std::function<void(std::vector<std::string> ids)>;
    using AddReply = std::function<void(std::optional<NotificationError> error)>;
    using DoneReply = std::function<void()>;

    virtual ~NotificationCenter() = default;

    // Asks to be allowed the options (AuthorizationOption bits).
    virtual void requestAuthorization(unsigned options, AuthorizationReply reply) = 0;

    // Reads the app's permission as it stands now (it may change while the
    // app runs).
    virtual void authorizationStatus(StatusReply reply) = 0;

    // Replaces every category: the actions a notification of each offers.
    virtual void setNotificationCategories(std::vector<NotificationCategory> categories) = 0;

    // The object told of shown and clicked notifications; nullptr for none.
    // Not owned: it must stay until it is replaced or the centre goes.
    virtual void setDelegate(NotificationCenterDelegate* delegate) = 0;

    // The requests scheduled and not yet shown, oldest first.
    virtual void pendingRequests(RequestsReply reply) = 0;

    // The identifiers of pendingRequests, in its order.
    void pendingRequestIds(IdsReply reply);

    // The request identifiers of the notifications shown and still listed.
    virtual void deliveredIds(IdsReply reply) = 0;

    // Schedules the request, replacing a pending one of the same identifier.
    virtual void add(NotificationRequest request, AddReply reply) = 0;

    // Removes the pending requests with these identifiers; others stay.
    virtual void removePending(std::vector<std::string> identifiers, DoneReply done) = 0;

    // Takes the shown notifications with these request identifiers off the
    // screen and the list.
    virtual void removeDelivered(std::vector<std::string> identifiers, DoneReply done) = 0;

    // Answers once every change made before the call has reached lasting
    // storage, so that what the caller records next about those requests can
    // never be found on disk without them; or with notStored when they could
    // not be written.
    virtual void flush(AddReply done) = 0;
};

}  // namespace vevu
