/*
 * Chains asynchronous steps by handing each one to the call before it as its reply: pending ids,
 * their removal, shown ids, their removal, then the settings keys. The lambdas hold the centre and
 * the store by reference but own the final callback, so nothing here keeps those two alive between
 * replies.
 */
#include "reminders/LocalReminderReset.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "reminders/LocalReminder.hpp"
#include "reminders/ReminderCompletions.hpp"

namespace vevu::LocalReminderReset {
namespace {

using Done = std::function<void()>;
using Remove = void (NotificationCenter::*)(std::vector<std::string>, NotificationCenter::DoneReply);

std::vector<std::string> localIds(std::vector<std::string> ids) {
    std::erase_if(ids, [](const std::string& id) { return !id.starts_with(LocalReminder::requestPrefix); });
    return ids;
}

// Removes the local ones of `ids` with `remove`, then goes on with `next`.
void removeLocal(NotificationCenter& center, Remove remove, std::vector<std::string> ids, Done next) {
    std::vector<std::string> local = localIds(std::move(ids));
    // With nothing to remove, the next step runs directly inside the current reply instead of
    // waiting for another answer from the centre.
    if (local.empty()) {
        next();
        return;
    }
    (center.*remove)(std::move(local), std::move(next));
}

void forgetArmedAndCompleted(SettingsStore& defaults, const Done& done) {
    defaults.remove(armedKey);
    defaults.remove(ReminderCompletions::key);
    if (done) done();
}

// Runs once the pending removal has been answered: a local request that fell due while the pending
// ids were being read is then looked for among the shown ones.
void clearDelivered(NotificationCenter& center, SettingsStore& defaults, Done done) {
    center.deliveredIds([&center, &defaults, done = std::move(done)](std::vector<std::string> ids) {
        removeLocal(center, &NotificationCenter::removeDelivered, std::move(ids),
                    [&defaults, done] { forgetArmedAndCompleted(defaults, done); });
    });
}

}  // namespace

void clear(NotificationCenter& center, SettingsStore& defaults, std::function<void()> done) {
    center.pendingRequestIds([&center, &defaults, done = std::move(done)](std::vector<std::string> ids) {
        removeLocal(center, &NotificationCenter::removePending, std::move(ids),
                    [&center, &defaults, done] { clearDelivered(center, defaults, done); });
    });
}

}  // namespace vevu::LocalReminderReset
