/*
 * Runs one D-Bus connection on a loop thread of its own and hands what arrives to the main
 * executor. Requests are checked on the caller's thread, then run or posted on the loop, where
 * GDBus is given a heap-allocated reference as its user data. GDBus's callbacks turn the variants
 * into plain values there and pass them through BusCore::deliver(), which drops them once the bus
 * is shut down. The core's id sets, touched on the loop, record what is still registered, so
 * cancelling a Registration and shutting down do not end the same thing twice.
 */
#include "platform/dbus/SessionBus.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbus/detail/BusCore.hpp"
#include "platform/dbus/detail/GLibHandles.hpp"
#include "platform/dbus/detail/InvocationState.hpp"
#include "platform/dbus/detail/VariantConversion.hpp"
#include "platform/log/Log.hpp"

namespace vevu::dbus {
namespace {

using detail::BusCore;
using detail::ErrorHandle;
using detail::VariantHandle;

constexpr log::Logger kLog("bus");

// The address of the bus's own object, which callBus() uses for name requests and for the round
// trip in settle().
constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kBusInterface = "org.freedesktop.DBus";

// ---- checks of what is sent -------------------------------------------------

// A C string for GLib; texts holding a NUL byte are refused, since GLib would
// read them cut short.
std::string cText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) throw BusError(BusError::Kind::invalidArgument);
    return std::string(text);
}

// Refuses a NUL byte before validating, since isValid reads a C string and would judge only the
// part in front of it: "org.a", NUL, "!" would pass as "org.a".
std::string checked(std::string_view text, gboolean (*isValid)(const gchar*)) {
    std::string copy = cText(text);
    if (!isValid(copy.c_str())) throw BusError(BusError::Kind::invalidArgument);
    return copy;
}

std::string busName(std::string_view name) { return checked(name, &g_dbus_is_name); }
// busName() accepts both ":1.42" and "org.example.App". Unique names are given out by the bus and
// can be neither requested nor released, so they are refused here.
std::string wellKnownName(std::string_view name) {
    std::string copy = busName(name);
    if (g_dbus_is_unique_name(copy.c_str())) throw BusError(BusError::Kind::invalidArgument);
    return copy;
}
std::string objectPath(std::string_view path) { return checked(path, &g_variant_is_object_path); }
std::string interfaceName(std::string_view name) { return checked(name, &g_dbus_is_interface_name); }
std::string memberName(std::string_view name) { return checked(name, &g_dbus_is_member_name); }

// D-Bus has no empty struct type, so "()", the body without values, is admitted by itself. The
// prefix test turns away "u", which is a complete type but not a tuple.
bool isTupleSignature(std::string_view signature) {
    return signature == "()" || (signature.starts_with('(') && isSingleCompleteType(signature));
}

// ---- failures ----------------------------------------------------------------

BusError errorFrom(const GError* error) {
    // The local failures of GDBus come first, told apart by their GIO code. An error that the peer
    // sent carries a D-Bus name and is recognised further down; what has neither ends as failed.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return BusError(BusError::Kind::timedOut);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return BusError(BusError::Kind::disconnected);
    }
    // GDBus's own check of the reply against the signature asked for.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_INVALID_ARGUMENT)) return BusError(BusError::Kind::badReply);
    // GLib returns a newly allocated name, or null when the error did not come from the peer. The
    // name is copied before it is freed.
    if (gchar* remote = g_dbus_error_get_remote_error(error)) {
        std::string name = remote;
        g_free(remote);
        return BusError(BusError::Kind::remote, std::move(name));
    }
    return BusError(BusError::Kind::failed);
}

// ---- connecting -----------------------------------------------------------------

std::string sessionBusAddress() {
    GError* raw = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    // Wrapped after the call, because GLib fills raw during it; a handle made earlier would have
    // taken over only the null.
    const ErrorHandle error(raw);
    if (address == nullptr) throw BusError(BusError::Kind::unavailable);
    std::string copy = address;
    g_free(address);
    return copy;
}

// The core comes first because the connection has to be made on its loop. The lambda captures by
// reference and throws, so this counts on run() to wait for it and pass a BusError on; the
// half-made core then goes with its last reference.
std::shared_ptr<BusCore> connected(exec::MainExecutor main, std::string_view address) {
    const std::string text = cText(address);
    auto core = std::make_shared<BusCore>(std::move(main));
    // Made on the loop's thread: GDBus sends the connection's own callbacks
    // (its closing among them) to the context it was made in.
    core->loop.run([&] {
        GError* raw = nullptr;
        // As a message bus connection, GDBus says Hello to the bus by itself and gets the unique
        // name; without that flag it would be a plain peer-to-peer connection.
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GDBusConnection* connection =
            g_dbus_connection_new_for_address_sync(text.c_str(), flags, nullptr, nullptr, &raw);
        const ErrorHandle error(raw);
        if (connection == nullptr) throw BusError(BusError::Kind::unavailable);
        // The app outlives its bus.
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        // The core takes over the one reference the constructor call returned; shutdown() gives it
        // up.
        core->connection.reset(connection);
    });
    return core;
}

// ---- signals --------------------------------------------------------------------

struct SignalSubscription {
    SignalMatch match;
    SignalHandler handler;
    // Weak, because GDBus holds the subscription as user data and the core holds the connection. A
    // strong reference would close a circle that keeps all three alive.
    std::weak_ptr<BusCore> core;
    // Cleared on whichever thread cancels and read on both the loop and the executor, hence
    // atomic.
    std::atomic<bool> active{true};
    // Loop thread only: the connection that owns a well-known sender name.
    std::optional<std::string> owner;

    // Signals on a bus carry the sender's unique name, so a well-known name has to be compared
    // through its owner. With match.sender "org.freedesktop.Notifications" and owner ":1.7", a
    // signal from ":1.7" passes and one from ":1.9" does not. While the owner is unknown or gone,
    // nothing passes. A unique name in the match is compared directly.
    [[nodiscard]] bool fromExpectedSender(const gchar* sender) const {
        if (!match.sender) return true;
        if (sender == nullptr) return false;
        if (g_dbus_is_unique_name(match.sender->c_str())) return *match.sender == sender;
        return owner && *owner == sender;
    }
};

using SubscriptionRef = std::shared_ptr<SignalSubscription>;

// GDBus carries only a plain pointer, so each registration gets a shared_ptr of its own on the
// heap. This is its destroy notification and drops that one reference, not necessarily the
// subscription.
void deleteSubscriptionRef(gpointer data) { delete static_cast<SubscriptionRef*>(data); }
SignalSubscription& subscriptionOf(gpointer data) { return **static_cast<SubscriptionRef*>(data); }

void dispatchSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                    const gchar* member, GVariant* parameters, gpointer data) {
    // Copied, not referenced: the task below may run after GDBus has deleted its user data, and
    // the copy keeps the handler alive until then.
    const SubscriptionRef subscription = *static_cast<SubscriptionRef*>(data);
    // The sender is checked here and not at delivery, since owner belongs to the loop's thread and
    // may have changed by the time the executor runs the task.
    if (!subscription->active || !subscription->fromExpectedSender(sender)) return;
    auto arguments = detail::fromTuple(parameters);
    if (!arguments) {
        kLog.debug("A signal with a value this layer does not read was dropped.");
        return;
    }
    const auto core = subscription->core.lock();
    if (!core) return;
    Signal signal{path, interface, member, std::move(*arguments), sender != nullptr ? sender : ""};
    // active is read again on the executor, as the registration may have been cancelled while the
    // signal was waiting in its queue.
    core->deliver([subscription, signal = std::move(signal)] {
        if (subscription->active) subscription->handler(signal);
    });
}

// When a name passes from ":1.7" to ":1.9", signals of the old owner are refused from here on and
// those of the new one are let through.
void onNameAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
    subscriptionOf(data).owner = owner;
}

// GDBus also reports this when the name has no owner at the time the watch starts, so owner simply
// stays empty.
void onNameVanished(GDBusConnection*, const gchar*, gpointer data) { subscriptionOf(data).owner.reset(); }

// ---- calls --------------------------------------------------------------------------

struct PendingCall {
    // Weak, so that a call waiting for its reply does not keep the connection open after the
    // SessionBus is gone.
    std::weak_ptr<BusCore> core;
    ReplyHandler handler;
};

// The error is read only when there is no result, which is when GDBus sets one. A reply that
// arrived but holds a value this layer cannot convert counts as badReply.
MethodReply replyFrom(GVariant* result, const GError* error) {
    if (result == nullptr) return MethodReply(errorFrom(error));
    auto values = detail::fromTuple(result);
    if (!values) return MethodReply(BusError(BusError::Kind::badReply));
    return MethodReply(std::move(*values));
}

// Takes back the PendingCall that call() allocated, so it is freed on each way out. The result is
// fetched before the core is looked up, so that the body or the error is released even when nobody
// is left to hear of it.
void onCallFinished(GObject* source, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
    GError* raw = nullptr;
    const VariantHandle body(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw));
    const ErrorHandle error(raw);
    const auto core = pending->core.lock();
    if (!core) return;
    // Replies cancelled by shutdown() arrive here too; deliver() finds the core closed and drops
    // them, so the handler does not run.
    core->deliver(
        [handler = std::move(pending->handler), reply = replyFrom(body.get(), error.get())] { handler(reply); });
}

// GDBus reads -1 as its default time-out and G_MAXINT as none at all. Clamping turns -5 ms into 0
// instead of a special value, keeps 25 s as 25000, and keeps a count too large for a gint from
// wrapping round.
gint timeoutMilliseconds(std::chrono::milliseconds timeout) {
    return static_cast<gint>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, G_MAXINT));
}

// ---- exported objects -------------------------------------------------------------

struct ExportedObject {
    // One handler serves all interfaces of the object; each of them is registered with its own
    // ExportRef to this same struct.
    MethodHandler handler;
    std::weak_ptr<BusCore> core;
    std::atomic<bool> active{true};
};

using ExportRef = std::shared_ptr<ExportedObject>;

void deleteExportRef(gpointer data) { delete static_cast<ExportRef*>(data); }

void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                  GDBusMethodInvocation* invocation, gpointer data) {
    // A copy, as in dispatchSignal(): the queued task may outlive the user data that GDBus deletes
    // after unregistering.
    const ExportRef object = *static_cast<ExportRef*>(data);
    auto arguments = detail::fromTuple(parameters);
    if (!arguments) {
        // Returning an error uses up the invocation, so this branch must leave before an
        // InvocationState is made for it; otherwise the call would be answered twice.
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                   "Unreadable arguments.");
        return;
    }
    // From here on the state answers the call, also when nobody else does.
    auto state = std::make_shared<detail::InvocationState>(invocation, std::move(*arguments));
    const auto core = object->core.lock();
    if (!core) return;
    // If the object is cancelled before the task runs, or deliver() drops the task, the handler is
    // skipped and the last copy of the state goes, which fails the call for the caller.
    core->deliver([object, state] {
        if (object->active) object->handler(MethodInvocation(state));
    });
}

// Only method calls are served; there are no functions for reading or writing properties.
const GDBusInterfaceVTable kObjectVTable{&onMethodCall, nullptr, nullptr, {}};

// ---- name requests --------------------------------------------------------------------

VariantHandle callBus(GDBusConnection* connection, const char* member, GVariant* parameters, const char* replyType) {
    // Blocks the calling thread for up to GDBus's default time-out (-1) and throws what
    // errorFrom() makes of a failure. The floating parameters are taken over by the call. GDBus
    // checks the reply against replyType, so a caller can unpack it with that same format.
    GError* raw = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, kBusName, kBusPath, kBusInterface, member, parameters,
                                                  G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw);
    const ErrorHandle error(raw);
    if (reply == nullptr) throw errorFrom(error.get());
    return VariantHandle(reply);
}

}  // namespace

// ---- the core ---------------------------------------------------------------------

namespace detail {

BusCore::BusCore(exec::MainExecutor mainExecutor) : main(std::move(mainExecutor)) {}

// Does nothing after SessionBus has shut the core down. It matters when connected() throws: no
// SessionBus exists then, and the loop is still to be stopped.
BusCore::~BusCore() { shutdown(); }

// open is tested twice because shutdown() can fall between handing the task over and running it.
// The task holds the core itself, so the flag can still be read then; shared_from_this() requires
// a core owned by a shared_ptr, as connected() makes it.
void BusCore::deliver(std::function<void()> task) {
    if (!open) return;
    main([self = shared_from_this(), task = std::move(task)] {
        if (self->open) task();
    });
}

void BusCore::shutdown() {
    // The first call finds open true and goes on even without a connection, as the loop must be
    // stopped either way. A later one finds open false and the connection gone, and returns.
    // Clearing the flag first silences tasks already waiting in the executor.
    if (!open.exchange(false) && !connection) return;
    // Cancelled on the loop, after the calls posted before: those still go
    // out (a session's Close among them), only their replies are dropped.
    loop.stop([this] {
        g_cancellable_cancel(cancellable.get());
        // Without a connection these containers are empty, so none of the loops passes a null one
        // to GDBus. Clearing them afterwards makes a cancellation that comes later find nothing to
        // end.
        for (const guint id : signalIds) g_dbus_connection_signal_unsubscribe(connection.get(), id);
        for (const guint id : watchIds) g_bus_unwatch_name(id);
        for (const auto& [id, exported] : objectIds) g_dbus_connection_unregister_object(connection.get(), id);
        signalIds.clear();
        watchIds.clear();
        objectIds.clear();
        if (connection) {
            // What was emitted goes out before the connection closes.
            g_dbus_connection_flush_sync(connection.get(), nullptr, nullptr);
            g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
        }
    });
    // Dropped after stop(), since the closure above and the tasks posted before it still use the
    // connection.
    connection.reset();
}

}  // namespace detail

// ---- SessionBus -----------------------------------------------------------------------

SessionBus::SessionBus(exec::MainExecutor main) : core_(connected(std::move(main), sessionBusAddress())) {}

SessionBus::SessionBus(exec::MainExecutor main, std::string_view address)
    : core_(connected(std::move(main), address)) {}

// Releasing core_ would not be enough: queued tasks may hold the core too, and the bus would stay
// open until the last of them had gone.
SessionBus::~SessionBus() { core_->shutdown(); }

std::unique_ptr<SessionBus> SessionBus::connectIfAvailable(exec::MainExecutor main) {
    // Only BusError means a missing bus; anything else, such as a failed allocation, goes on to
    // the caller.
    try {
        return std::make_unique<SessionBus>(std::move(main));
    } catch (const BusError&) {
        kLog.notice("There is no session bus; nothing is sent on it.");
        return nullptr;
    }
}

std::unique_ptr<SessionBus> SessionBus::connectSystemBus(exec::MainExecutor main) {
    // A variable that is set but empty counts as unset and leads to the standard socket.
    const char* configured = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string address = configured != nullptr && *configured != '\0'
                                    ? std::string(configured)
                                    : std::string("unix:path=/run/dbus/system_bus_socket");
    try {
        return std::make_unique<SessionBus>(std::move(main), address);
    } catch (const BusError&) {
        kLog.notice("There is no system bus; the system's sleep and power signals are not followed.");
        return nullptr;
    }
}

std::string SessionBus::uniqueName() const {
    // The string belongs to the connection and is copied; null becomes an empty text.
    const gchar* name = g_dbus_connection_get_unique_name(core_->connection.get());
    return name != nullptr ? name : "";
}

bool SessionBus::isConnected() const { return g_dbus_connection_is_closed(core_->connection.get()) == FALSE; }

bool SessionBus::emitSignal(const Signal& signal, std::string_view destination) {
    const std::string path = objectPath(signal.path);
    const std::string interface = interfaceName(signal.interface);
    const std::string member = memberName(signal.member);
    // An empty text is no valid bus name and would make busName() throw. It becomes null instead,
    // which GDBus takes as a broadcast.
    const std::optional<std::string> to =
        destination.empty() ? std::nullopt : std::optional<std::string>(busName(destination));
    const VariantHandle body = detail::toTuple(signal.arguments);
    GError* raw = nullptr;
    const gboolean sent =
        g_dbus_connection_emit_signal(core_->connection.get(), to ? to->c_str() : nullptr, path.c_str(),
                                      interface.c_str(), member.c_str(), body.get(), &raw);
    const ErrorHandle error(raw);
    if (!sent) kLog.debug("A signal could not be sent.");
    return sent != FALSE;
}

// All texts are checked and the subscription is filled in completely before GDBus sees it. A throw
// therefore leaves nothing registered, and the loop's callbacks read match without a lock because
// it does not change afterwards.
Registration SessionBus::subscribe(const SignalMatch& match, SignalHandler onSignal) {
    auto subscription = std::make_shared<SignalSubscription>();
    subscription->match.sender = match.sender ? std::optional(busName(*match.sender)) : std::nullopt;
    subscription->match.path = match.path ? std::optional(objectPath(*match.path)) : std::nullopt;
    subscription->match.interface = interfaceName(match.interface);
    subscription->match.member = memberName(match.member);
    subscription->handler = std::move(onSignal);
    subscription->core = core_;

    guint signalId = 0;
    guint watchId = 0;
    // run() and not post(), because the ids are written through references and the Registration
    // needs them. On the loop's thread, because GDBus delivers signals to the context that was
    // current when subscribing.
    core_->loop.run([&] {
        const SignalMatch& m = subscription->match;
        GDBusConnection* connection = core_->connection.get();
        signalId = g_dbus_connection_signal_subscribe(
            connection, m.sender ? m.sender->c_str() : nullptr, m.interface.c_str(), m.member.c_str(),
            m.path ? m.path->c_str() : nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &dispatchSignal,
            new SubscriptionRef(subscription), &deleteSubscriptionRef);
        core_->signalIds.insert(signalId);
        // A unique name is compared directly and needs no watch. watchId then stays 0, which GLib
        // does not hand out as an id.
        if (m.sender && !g_dbus_is_unique_name(m.sender->c_str())) {
            watchId = g_bus_watch_name_on_connection(connection, m.sender->c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                     &onNameAppeared, &onNameVanished,
                                                     new SubscriptionRef(subscription), &deleteSubscriptionRef);
            // From now on the watch is known to shutdown(), which ends it if the Registration does
            // not do so first.
            core_->watchIds.insert(watchId);
        }
    });

    // Clearing active silences the handler at once, while GDBus is told later on the loop. The
    // weak reference lets a Registration outlive its bus: cancelling it then only clears the flag.
    return Registration([subscription, weakCore = std::weak_ptr(core_), signalId, watchId] {
        subscription->active = false;
        const auto core = weakCore.lock();
        if (!core) return;
        core->loop.post([core, signalId, watchId] {
            // erase() returns 0 when shutdown() has already ended the subscription, so an id is
            // not unsubscribed a second time.
            if (core->signalIds.erase(signalId) > 0)
                g_dbus_connection_signal_unsubscribe(core->connection.get(), signalId);
            if (watchId != 0 && core->watchIds.erase(watchId) > 0) g_bus_unwatch_name(watchId);
        });
    });
}

// Everything that can be refused is checked on the caller's thread, so an invalid argument throws
// here and onReply is not called for it.
void SessionBus::call(const MethodCall& call, ReplyHandler onReply) {
    const std::string destination = busName(call.destination);
    const std::string path = objectPath(call.path);
    const std::string interface = interfaceName(call.interface);
    const std::string member = memberName(call.member);
    // "(u)" and "()" pass, a bare "u" does not, as a reply body is always a tuple. Without a
    // signature GDBus accepts a reply of whatever type.
    if (call.replySignature && !isTupleSignature(*call.replySignature)) throw BusError(BusError::Kind::invalidArgument);
    const std::optional<std::string> replySignature = call.replySignature;
    const gint timeout = timeoutMilliseconds(call.timeout);
    // A shared_ptr keeps the lambda below copyable. release() hands over the one reference, and
    // g_variant_unref drops it with the last copy.
    std::shared_ptr<GVariant> body(detail::toTuple(call.arguments).release(), &g_variant_unref);
    auto pending = std::make_shared<PendingCall>(PendingCall{core_, std::move(onReply)});

    core_->loop.post([core = core_, destination, path, interface, member, replySignature, timeout, body, pending] {
        // The new PendingCall belongs to onCallFinished, which GDBus calls once for success,
        // failure and cancelling alike. Moving out of pending is possible because the task runs
        // once.
        g_dbus_connection_call(
            core->connection.get(), destination.c_str(), path.c_str(), interface.c_str(), member.c_str(), body.get(),
            replySignature ? G_VARIANT_TYPE(replySignature->c_str()) : nullptr, G_DBUS_CALL_FLAGS_NONE, timeout,
            core->cancellable.get(), &onCallFinished, new PendingCall(std::move(*pending)));
    });
}

Registration SessionBus::exportObject(std::string_view path, std::string_view introspectionXml, MethodHandler onCall) {
    const std::string objectAt = objectPath(path);
    const std::string xml = cText(introspectionXml);
    GError* raw = nullptr;
    const detail::NodeInfoHandle node(g_dbus_node_info_new_for_xml(xml.c_str(), &raw));
    const ErrorHandle parseError(raw);
    // XML can parse and still describe only a bare node, so both a null list and an empty one are
    // refused.
    if (!node || node->interfaces == nullptr || node->interfaces[0] == nullptr) {
        throw BusError(BusError::Kind::invalidArgument);
    }
    auto object = std::make_shared<ExportedObject>();
    object->handler = std::move(onCall);
    object->core = core_;

    std::vector<guint> ids;
    core_->loop.run([&] {
        // All interfaces are compared with what is exported before the first is registered. If
        // "/a" already has org.x.A, exporting org.x.B and org.x.A there fails before org.x.B has
        // been visible to others.
        for (GDBusInterfaceInfo** interface = node->interfaces; *interface != nullptr; ++interface) {
            const std::pair<std::string, std::string> exported{objectAt, (*interface)->name};
            for (const auto& [id, taken] : core_->objectIds) {
                if (taken == exported) throw BusError(BusError::Kind::failed);
            }
        }
        for (GDBusInterfaceInfo** interface = node->interfaces; *interface != nullptr; ++interface) {
            GError* rawError = nullptr;
            const guint id =
                g_dbus_connection_register_object(core_->connection.get(), objectAt.c_str(), *interface, &kObjectVTable,
                                                  new ExportRef(object), &deleteExportRef, &rawError);
            const ErrorHandle error(rawError);
            if (id == 0) {
                // Checked above; what GDBus still refuses leaves its reference
                // behind, as some versions free it and others do not.
                for (const guint done : ids) {
                    // Takes back the interfaces registered so far, so the object is exported with
                    // all of them or with none.
                    g_dbus_connection_unregister_object(core_->connection.get(), done);
                    core_->objectIds.erase(done);
                }
                throw BusError(BusError::Kind::failed);
            }
            ids.push_back(id);
            core_->objectIds.emplace(id, std::pair<std::string, std::string>{objectAt, (*interface)->name});
        }
    });

    // One Registration ends all interfaces together. Calls already queued see active as false and
    // are failed, not handled.
    return Registration([object, weakCore = std::weak_ptr(core_), ids] {
        object->active = false;
        const auto core = weakCore.lock();
        if (!core) return;
        core->loop.post([core, ids] {
            for (const guint id : ids) {
                if (core->objectIds.erase(id) > 0) g_dbus_connection_unregister_object(core->connection.get(), id);
            }
        });
    });
}

bool SessionBus::requestName(std::string_view name) {
    // Do not queue: the name is ours now or not at all.
    constexpr guint32 kDoNotQueue = 4;
    // Reply codes of RequestName. kAlreadyOwner equals kDoNotQueue only by number: one is an
    // answer, the other a flag that is sent. When another connection keeps the name the answer is
    // 3, which gives false.
    constexpr guint32 kPrimaryOwner = 1;
    constexpr guint32 kAlreadyOwner = 4;
    const std::string wanted = wellKnownName(name);
    const VariantHandle reply =
        callBus(core_->connection.get(), "RequestName", g_variant_new("(su)", wanted.c_str(), kDoNotQueue), "(u)");
    guint32 outcome = 0;
    g_variant_get(reply.get(), "(u)", &outcome);
    return outcome == kPrimaryOwner || outcome == kAlreadyOwner;
}

void SessionBus::releaseName(std::string_view name) {
    // The outcome in the reply is not read, so a name this connection does not own passes quietly;
    // a call that fails still throws from callBus().
    const std::string owned = wellKnownName(name);
    (void)callBus(core_->connection.get(), "ReleaseName", g_variant_new("(s)", owned.c_str()), "(u)");
}

void SessionBus::settle() {
    // Subscriptions and exports were handed to GDBus on the loop's thread;
    // the bus answers a call after every message sent before it, so once it
    // answers, their match rules are in force and the owner lookups of
    // checked senders are answered too. Their callbacks then run before a
    // task posted after them.
    core_->loop.run([] {});
    (void)callBus(core_->connection.get(), "GetId", nullptr, "(s)");
    // Waits for the owner callbacks queued by the replies, so that fromExpectedSender() already
    // knows the owners when settle() returns.
    core_->loop.run([] {});
}

void SessionBus::flush() {
    // On the loop, so that the calls posted before are sent first.
    try {
        // Tasks run in order, so calls posted earlier have been handed to GDBus by now and are
        // part of what is written.
        core_->loop.run([&] { g_dbus_connection_flush_sync(core_->connection.get(), nullptr, nullptr); });
    } catch (const BusError&) {
        // Closed: nothing is left to write.
    }
}

}  // namespace vevu::dbus
