// What the cloud poll asks of the app model, a port; AppModelPoll is the
// app model's form of it.
#pragma once

#include <cstdint>
#include <functional>

namespace vevu {
class AppModel;
}

namespace vevu::poll {

class PollModel {
public:
    virtual ~PollModel() = default;
    // The model may sync now (online, signed in with a vault, ...).
    [[nodiscard]] virtual bool canSync() const = 0;
    // Failed cloud refreshes in a row.
    [[nodiscard]] virtual std::int64_t syncFailures() const = 0;
    // The network is usable as far as the model knows.
    [[nodiscard]] virtual bool online() const = 0;
    // A beat: a refresh when online and the last pull is old enough.
    virtual void appBecameActive() = 0;
    // A refresh when the last pull is more than `seconds` old.
    virtual void refresh(double seconds) = 0;
    // The network path's report; true when it changed the model's state.
    virtual bool setPathOnline(bool usable) = 0;
    // `beat` runs whenever the failure count changes and when the model
    // handles an activation: the poll's interval may have changed.
    virtual void setOnBeatChange(std::function<void()> beat) = 0;
};

class AppModelPoll final : public PollModel {
public:
    explicit AppModelPoll(AppModel& model) : model_(model) {}

    [[nodiscard]] bool canSync() const override;
    [[nodiscard]] std::int64_t syncFailures() const override;
    [[nodiscard]] bool online() const override;
    void appBecameActive() override;
    void refresh(double seconds) override;
    bool setPathOnline(bool usable) override;
    void setOnBeatChange(std::function<void()> beat) override;

private:
    AppModel& model_;
};

}  // namespace vevu::poll
