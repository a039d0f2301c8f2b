// The thread on which the bus layer meets GDBus: a GLib main context of its
// own, iterated by one thread, so that GDBus's callbacks (signals, replies,
// incoming calls, name owners) never need the app's event loop. What they
// bring is handed on to the app through its main executor.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <functional>
#include <thread>

namespace vevu::dbus::detail {

class BusLoop {
public:
    // Starts the thread; the context is its thread-default one.
    BusLoop();
    // stop() if it was not called.
    ~BusLoop();
    BusLoop(const BusLoop&) = delete;
    BusLoop& operator=(const BusLoop&) = delete;

    // Runs the task on the loop's thread, after the tasks posted before it.
    // After stop() the task is dropped unrun.
    void post(std::function<void()> task);

    // Runs the task on the loop's thread and waits for it; its exception, if
    // any, is thrown here. Runs it at once when called on the loop's thread.
    // Throws BusError (disconnected) after stop().
    void run(const std::function<void()>& task);

    // Runs `last` on the loop's thread, then stops iterating once nothing is
    // left to dispatch (GDBus hands its final callbacks, destroy
    // notifications among them, through the context), and joins the thread.
    void stop(const std::function<void()>& last);

    [[nodiscard]] GMainContext* context() const noexcept { return context_; }

private:
    void loop();

    GMainContext* context_;
    GMainLoop* mainLoop_;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

}  // namespace vevu::dbus::detail
