// A value that tells its observers when it changes: the field form of the
// app's observable state in a library without a UI toolkit. The UI adapts it
// to its own signals.
//
// Setting a value equal to the current one notifies nobody. Not thread-safe:
// a value lives on one thread (the main thread for the app's state), and its
// observers are called there, in the order they were added, after the value
// changed. An observer may add or remove observers and set the value again;
// observers removed meanwhile are not called any more, observers added
// meanwhile only from the next change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace vevu {

template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;
    using Token = std::uint64_t;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    [[nodiscard]] const T& get() const noexcept { return value_; }
    [[nodiscard]] const T& operator*() const noexcept { return value_; }
    [[nodiscard]] const T* operator->() const noexcept { return &value_; }

    // Stores the value and notifies when it differs from the current one.
    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        notify();
    }

    // Changes the value in place and notifies when it differs afterwards.
    template <class Change>
    void update(Change&& change) {
        T changed = value_;
        std::forward<Change>(change)(changed);
        set(std::move(changed));
    }

    // The token removes the observer again.
    [[nodiscard]] Token observe(Observer observer) {
        const Token token = nextToken_++;
        observers_.emplace(token, std::move(observer));
        return token;
    }
    void unobserve(Token token) { observers_.erase(token); }

private:
    void notify() {
        std::vector<Token> tokens;
        tokens.reserve(observers_.size());
        for (const auto& entry : observers_) tokens.push_back(entry.first);
        for (const Token token : tokens) {
            const auto found = observers_.find(token);
            if (found == observers_.end()) continue;
            const Observer observer = found->second;  // a copy: the observer may remove itself
            observer(value_);
        }
    }

    T value_{};
    std::map<Token, Observer> observers_;
    Token nextToken_ = 1;
};

}  // namespace vevu
