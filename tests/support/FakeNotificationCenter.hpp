// A notification centre in memory for tests: it keeps what it is given,
// logs every call, answers through the main executor like the desktop's
// centre, and shows a pending request only when the test moves its clock.
//
//     exec::ManualExecutor main;
//     fixtures::FakeNotificationCenter center(main.port());
//     center.holdReplies = true;              // answers wait for releaseOne()
//     ... scheduler.sync(plan); (void)main.runPending();
//     center.releaseOne(); (void)main.runPending();
//     center.advanceTo(fireAtMs);             // due requests are shown
//     center.click("vevu.local.td-1", "vevu.todo.complete");
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/exec/MainExecutor.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/NotificationCenter.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::fixtures {

class FakeNotificationCenter final : public NotificationCenter {
public:
    struct Pending {
        NotificationRequest request;
        double addedAtMs = 0;
    };

    explicit FakeNotificationCenter(exec::MainExecutor main, time::Calendar calendar = newYork())
        : main_(std::move(main)), calendar_(std::move(calendar)) {}

    // --- What the test sets ------------------------------------------------
    double nowMs = 0;
    bool grantsAuthorization = true;
    // What authorizationStatus answers.
    AuthorizationStatus status = AuthorizationStatus::authorized;
    std::optional<NotificationError> authorizationError;
    // Identifiers whose add is refused with `invalid`.
    std::set<std::string> failingAdds;
    // What flush answers.
    std::optional<NotificationError> flushError;
    // Replies wait in `held` until releaseOne() instead of being posted.
    bool holdReplies = false;

    // --- What the test reads -----------------------------------------------
    std::vector<std::string> calls;
    std::vector<Pending> pending;
    std::vector<NotificationRequest> delivered;
    std::vector<NotificationCategory> categories;
    NotificationCenterDelegate* delegate = nullptr;

    // Puts a request in the pending list without logging a call.
    void seedPending(NotificationRequest request, double addedAtMs = 0) {
        pending.push_back({std::move(request), addedAtMs});
    }
    void seedPendingIds(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) seedPending({.identifier = id, .content = {}, .trigger = std::nullopt});
    }
    void seedDeliveredIds(const std::vector<std::string>& ids) {
        for (const std::string& id : ids)
            delivered.push_back({.identifier = id, .content = {}, .trigger = std::nullopt});
    }

    [[nodiscard]] std::vector<std::string> pendingIds() const {
        std::vector<std::string> ids;
        for (const Pending& entry : pending) ids.push_back(entry.request.identifier);
        return ids;
    }
    [[nodiscard]] std::vector<std::string> deliveredIdList() const {
        std::vector<std::string> ids;
        for (const NotificationRequest& request : delivered) ids.push_back(request.identifier);
        return ids;
    }
    [[nodiscard]] const NotificationRequest* pendingRequest(const std::string& id) const {
        const auto found =
            std::ranges::find_if(pending, [&](const Pending& entry) { return entry.request.identifier == id; });
        return found == pending.end() ? nullptr : &found->request;
    }
    [[nodiscard]] std::size_t heldCount() const { return held_.size(); }
    // The calls logged whose text starts with `prefix`.
    [[nodiscard]] std::size_t callCount(const std::string& prefix) const {
        return static_cast<std::size_t>(
            std::ranges::count_if(calls, [&](const std::string& call) { return call.starts_with(prefix); }));
    }

    // Posts the oldest held reply; false when none is held.
    bool releaseOne() {
        if (held_.empty()) return false;
        main_(std::move(held_.front()));
        held_.erase(held_.begin());
        return true;
    }

    // When the request falls due, in this centre's zone; absent for a
    // calendar trigger that names no time.
    [[nodiscard]] std::optional<double> dueAtMs(const Pending& entry) const {
        if (!entry.request.trigger) return entry.addedAtMs;
        if (const auto* interval = std::get_if<IntervalTrigger>(&*entry.request.trigger)) {
            return entry.addedAtMs + interval->seconds * 1000;
        }
        const auto& at = std::get<CalendarTrigger>(*entry.request.trigger);
        return calendar_.date(at.year, at.month, at.day, at.hour, at.minute);
    }

    // Moves the clock and shows every request due by then: each leaves the
    // pending list for the delivered one and the delegate hears of it.
    void advanceTo(double ms) {
        nowMs = ms;
        std::vector<Pending> due;
        std::erase_if(pending, [&](Pending& entry) {
            const auto at = dueAtMs(entry);
            if (!at || *at > nowMs) return false;
            due.push_back(std::move(entry));
            return true;
        });
        for (Pending& entry : due) {
            delivered.push_back(entry.request);
            post([this, request = std::move(entry.request)] {
                if (delegate) delegate->willPresent(request);
            });
        }
    }

    // The user clicks a shown notification (or, with an action id, one of
    // its buttons).
    void click(const std::string& requestId, std::string action = std::string(defaultNotificationAction)) {
        const auto found = std::ranges::find_if(
            delivered, [&](const NotificationRequest& request) { return request.identifier == requestId; });
        NotificationResponse response{
            std::move(action),
            found == delivered.end()
                ? NotificationRequest{.identifier = requestId, .content = {}, .trigger = std::nullopt}
                : *found};
        post([this, response = std::move(response)] {
            if (delegate) delegate->didReceive(response);
        });
    }

    // --- NotificationCenter ------------------------------------------------
    void requestAuthorization(unsigned options, AuthorizationReply reply) override {
        calls.push_back("requestAuthorization " + std::to_string(options));
        answer([this, reply = std::move(reply)] {
            if (reply) reply(grantsAuthorization && !authorizationError, authorizationError);
        });
    }

    void authorizationStatus(StatusReply reply) override {
        calls.push_back("authorizationStatus");
        answer([this, reply = std::move(reply)] {
            if (reply) reply(status);
        });
    }

    void setNotificationCategories(std::vector<NotificationCategory> replacing) override {
        std::string names;
        for (const NotificationCategory& category : replacing)
            names += (names.empty() ? "" : ",") + category.identifier;
        calls.push_back("setNotificationCategories " + names);
        categories = std::move(replacing);
    }

    void setDelegate(NotificationCenterDelegate* newDelegate) override { delegate = newDelegate; }

    void pendingRequests(RequestsReply reply) override {
        calls.push_back("pendingRequests");
        std::vector<NotificationRequest> requests;
        for (const Pending& entry : pending) requests.push_back(entry.request);
        answer([reply = std::move(reply), requests = std::move(requests)]() mutable {
            if (reply) reply(std::move(requests));
        });
    }

    void deliveredIds(IdsReply reply) override {
        calls.push_back("deliveredIds");
        answer([reply = std::move(reply), ids = deliveredIdList()]() mutable {
            if (reply) reply(std::move(ids));
        });
    }

    void add(NotificationRequest request, AddReply reply) override {
        calls.push_back("add " + request.identifier);
        std::optional<NotificationError> error;
        if (failingAdds.contains(request.identifier)) {
            error = NotificationError(NotificationError::Kind::invalid);
        } else {
            std::erase_if(pending,
                          [&](const Pending& entry) { return entry.request.identifier == request.identifier; });
            pending.push_back({std::move(request), nowMs});
        }
        answer([reply = std::move(reply), error] {
            if (reply) reply(error);
        });
    }

    void removePending(std::vector<std::string> ids, DoneReply done) override {
        calls.push_back("removePending " + joined(ids));
        std::erase_if(pending, [&](const Pending& entry) {
            return std::ranges::find(ids, entry.request.identifier) != ids.end();
        });
        answer(std::move(done));
    }

    void removeDelivered(std::vector<std::string> ids, DoneReply done) override {
        calls.push_back("removeDelivered " + joined(ids));
        std::erase_if(delivered, [&](const NotificationRequest& request) {
            return std::ranges::find(ids, request.identifier) != ids.end();
        });
        answer(std::move(done));
    }

    void flush(AddReply done) override {
        calls.push_back("flush");
        answer([done = std::move(done), error = flushError] {
            if (done) done(error);
        });
    }

private:
    void post(exec::Task task) { main_(std::move(task)); }

    void answer(std::function<void()> reply) {
        if (!reply) return;
        if (holdReplies) {
            held_.push_back(std::move(reply));
        } else {
            post(std::move(reply));
        }
    }

    static std::string joined(const std::vector<std::string>& ids) {
        std::string out;
        for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
        return out;
    }

    exec::MainExecutor main_;
    time::Calendar calendar_;
    std::vector<exec::Task> held_;
};

}  // namespace vevu::fixtures
