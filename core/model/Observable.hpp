// A value that tells its observers when it changes: the field form of the
// app's observable state in a library without a UI toolkit. The UI adapts it
// to its own signals.
//
// Setting a value equal to the current one notifies nobody; a type without
// equality notifies on every store. Not thread-safe: a value lives on one
// thread (the main thread for the app's state), and its observers are called
// there, in the order they were added, after the value changed. An observer
// may add or remove observers and set the value again; observers removed
// meanwhile are not called any more, observers added meanwhile only from the
// next change. A change made by an observer reaches every observer before
// the change that called it goes on to the next one.
//
// The owner may give the value one store hook, its property observer: it
// runs after every store (an equal one too) and before the observers, with
// the value the store replaced.
//
// A subscription may be cut after the value is gone: cutting it then does
// nothing (see unobserver). A value destroyed by one of its own observers
// calls no further observer.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vevu {

template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;
    using StoreHook = std::function<void(const T& before)>;
    using Token = std::uint64_t;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    ~Observable() { subscribers_->alive = false; }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    [[nodiscard]] const T& get() const noexcept { return value_; }
    [[nodiscard]] const T& operator*() const noexcept { return value_; }
    [[nodiscard]] const T* operator->() const noexcept { return &value_; }

    // Stores the value; notifies when it differs from the current one (or
    // always, for a type without equality).
    void set(T value) {
        bool changed = true;
        if constexpr (std::equality_comparable<T>) changed = !(value == value_);
        T before = std::exchange(value_, std::move(value));
        if (storeHook_) storeHook_(before);
        if (changed) notify();
    }

    // Changes the value in place and notifies when it differs afterwards.
    template <class Change>
    void update(Change&& change) {
        T changed = value_;
        std::forward<Change>(change)(changed);
        set(std::move(changed));
    }

    // Changes the value in place and notifies whatever the change did: the
    // form for one entry of a large value, which is not compared.
    template <class Change>
    void modify(Change&& change) {
        std::optional<T> before;
        if (storeHook_) before.emplace(value_);
        std::forward<Change>(change)(value_);
        if (storeHook_) storeHook_(*before);
        notify();
    }

    // The property observer; set once, by the value's owner.
    void setStoreHook(StoreHook hook) { storeHook_ = std::move(hook); }

    // The token removes the observer again.
    [[nodiscard]] Token observe(Observer observer) {
        const Token token = subscribers_->nextToken++;
        subscribers_->observers.emplace(token, std::move(observer));
        return token;
    }
    void unobserve(Token token) { subscribers_->observers.erase(token); }

    // A call that removes the observer, safe to make after this value is
    // gone: the form a subscription outliving the value holds.
    [[nodiscard]] std::function<void()> unobserver(Token token) const {
        return [subscribers = std::weak_ptr<Subscribers>(subscribers_), token] {
            if (const auto alive = subscribers.lock()) alive->observers.erase(token);
        };
    }

private:
    struct Subscribers {
        std::map<Token, Observer> observers;
        Token nextToken = 1;
        bool alive = true;  // false once the value is destroyed
    };

    void notify() {
        const std::shared_ptr<Subscribers> subscribers = subscribers_;  // kept while an observer destroys the value
        std::vector<Token> tokens;
        tokens.reserve(subscribers->observers.size());
        for (const auto& entry : subscribers->observers) tokens.push_back(entry.first);
        for (const Token token : tokens) {
            if (!subscribers->alive) return;
            const auto found = subscribers->observers.find(token);
            if (found == subscribers->observers.end()) continue;
            const Observer observer = found->second;  // a copy: the observer may remove itself
            observer(value_);
        }
    }

    T value_{};
    StoreHook storeHook_;
    std::shared_ptr<Subscribers> subscribers_ = std::make_shared<Subscribers>();
};

}  // namespace vevu
