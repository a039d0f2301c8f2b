// What a SessionBus shares with its registrations and its callbacks in
// flight: the connection, the loop thread that serves it, and whether the
// bus is still open for deliveries.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/dbus/detail/BusLoop.hpp"
#include "platform/dbus/detail/GLibHandles.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::dbus::detail {

struct BusCore : std::enable_shared_from_this<BusCore> {
    explicit BusCore(exec::MainExecutor mainExecutor);
    ~BusCore();
    BusCore(const BusCore&) = delete;
    BusCore& operator=(const BusCore&) = delete;

    // Runs the task on the main executor's thread, unless the bus has been
    // shut down by then.
    void deliver(std::function<void()> task);

    // Flushes what was sent, ends every registration, closes the connection
    // and stops the loop. Later deliveries are dropped.
    void shutdown();

    exec::MainExecutor main;
    BusLoop loop;
    ConnectionHandle connection;  // made on the loop's thread, so its own signals come there
    CancellableHandle cancellable{g_cancellable_new()};
    std::atomic<bool> open{true};

    // Loop thread only: what is registered with GDBus and still to be ended.
    std::set<guint> signalIds;
    std::set<guint> watchIds;
    // Each exported interface by its registration: the object path and the
    // interface name. GDBus refuses a second registration of one pair.
    std::map<guint, std::pair<std::string, std::string>> objectIds;
};

}  // namespace vevu::dbus::detail
