/*
 * Keeps a list of listeners per store and posts a callback to those whose key changed. The store
 * owns the list; a subscription holds it weakly together with its own listener, so either side may
 * be destroyed first. A notification copies the matching listeners under the list's mutex, then
 * posts to each listener's executor with the mutex released.
 */
#include "storage/SettingsStore.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace vevu {

namespace detail {

struct SettingsListener {
    std::string key;
    exec::MainExecutor main;
    std::function<void()> changed;
    // Cleared by the cut: a posted change that finds it cleared is dropped.
    std::atomic<bool> live{true};
};

struct SettingsListeners {
    std::mutex mutex;
    std::vector<std::shared_ptr<SettingsListener>> all;
};

}  // namespace detail

SettingsSubscription::SettingsSubscription(std::weak_ptr<detail::SettingsListeners> listeners,
                                           std::shared_ptr<detail::SettingsListener> listener)
    : listeners_(std::move(listeners)), listener_(std::move(listener)) {}

SettingsSubscription::~SettingsSubscription() { reset(); }

SettingsSubscription::SettingsSubscription(SettingsSubscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), listener_(std::move(other.listener_)) {}

// Cuts the subscription held so far before taking the other one; otherwise its listener would stay
// in the store's list with nobody left to remove it. The self check keeps a self-move from cutting
// the live subscription.
SettingsSubscription& SettingsSubscription::operator=(SettingsSubscription&& other) noexcept {
    if (this != &other) {
        reset();
        listeners_ = std::move(other.listeners_);
        listener_ = std::move(other.listener_);
    }
    return *this;
}

void SettingsSubscription::reset() {
    // Makes a second reset, or the destruction of a moved-from subscription, do nothing.
    if (!listener_) return;
    // Cleared before the list is touched, since a notification may already have copied this
    // listener; erasing it alone would not stop that post.
    listener_->live = false;
    // The store may be gone already; then nobody tells the listener anyway.
    if (const auto listeners = listeners_.lock()) {
        const std::lock_guard lock(listeners->mutex);
        std::erase(listeners->all, listener_);
    }
    listener_.reset();
    listeners_.reset();
}

SettingsStore::SettingsStore() : listeners_(std::make_shared<detail::SettingsListeners>()) {}

SettingsStore::~SettingsStore() = default;

SettingsSubscription SettingsStore::subscribe(std::string_view key, exec::MainExecutor main,
                                              std::function<void()> changed) {
    auto listener = std::make_shared<detail::SettingsListener>();
    listener->key = std::string(key);
    listener->main = std::move(main);
    listener->changed = std::move(changed);
    {
        const std::lock_guard lock(listeners_->mutex);
        listeners_->all.push_back(listener);
    }
    return SettingsSubscription(listeners_, std::move(listener));
}

void SettingsStore::notifyChanged(std::string_view key) const {
    std::vector<std::shared_ptr<detail::SettingsListener>> told;
    {
        const std::lock_guard lock(listeners_->mutex);
        std::ranges::copy_if(listeners_->all, std::back_inserter(told),
                             [&](const auto& listener) { return listener->key == key; });
    }
    // Posted outside the lock: an executor may run the task before post returns
    // on another thread, and the task may subscribe or cut.
    for (auto& listener : told) {
        // The task holds its own shared pointer, so the listener outlives the cut and even the
        // store until the task has run.
        listener->main([listener] {
            if (listener->live) listener->changed();
        });
    }
}

}  // namespace vevu
