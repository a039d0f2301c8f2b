// What local reminders need of the notification centre: the ids of its
// pending and shown requests, and removing either by id. Every operation
// answers through its callback, at once or later, on the thread the centre
// chooses to answer on (the app's centre answers on the main thread).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vevu {

class ReminderNotificationCenter {
public:
    using IdsReply = std::function<void(std::vector<std::string> ids)>;
    using DoneReply = std::function<void()>;

    virtual ~ReminderNotificationCenter() = default;

    // The requests scheduled and not yet shown.
    virtual void pendingRequestIds(IdsReply reply) = 0;
    // The notifications shown and still in the notification list.
    virtual void deliveredIds(IdsReply reply) = 0;
    virtual void removePending(std::vector<std::string> ids, DoneReply done) = 0;
    virtual void removeDelivered(std::vector<std::string> ids, DoneReply done) = 0;
};

}  // namespace vevu
