// What a caller registered on the bus (a signal subscription, an exported
// object), ended when the handle goes or cancel() is called. After cancel()
// returns on the main executor's thread, the handler is not called again.
#pragma once

#include <functional>
#include <utility>

namespace vevu::dbus {

class Registration {
public:
    Registration() = default;
    explicit Registration(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~Registration() { cancel(); }
    Registration(Registration&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    void cancel() {
        if (auto ending = std::exchange(cancel_, nullptr)) ending();
    }
    [[nodiscard]] bool active() const noexcept { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace vevu::dbus
