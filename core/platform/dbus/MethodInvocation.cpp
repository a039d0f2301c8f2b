/*
 * Lets a handler answer an incoming D-Bus method call at most once, at once or later and from
 * whichever thread. A MethodInvocation shares its InvocationState through a shared_ptr; the state
 * copies the call's details and holds GLib's invocation until reply, fail or the destructor uses
 * it up. The state's lock decides which answer wins, and later ones are ignored.
 */
#include "platform/dbus/MethodInvocation.hpp"

#include <gio/gio.h>

#include <utility>

#include "platform/dbus/BusError.hpp"
#include "platform/dbus/detail/InvocationState.hpp"
#include "platform/dbus/detail/VariantConversion.hpp"

namespace vevu::dbus {
namespace detail {
namespace {

// GLib may give null here, for example for a missing sender, and a std::string must not be built
// from null.
std::string text(const gchar* value) { return value != nullptr ? value : ""; }

// Joins the declared out arguments into a tuple: "u" and "as" give "(uas)". A method without any,
// or without method information, gives "()".
std::string declaredOutSignature(GDBusMethodInvocation* invocation) {
    std::string signature = "(";
    const GDBusMethodInfo* method = g_dbus_method_invocation_get_method_info(invocation);
    if (method != nullptr && method->out_args != nullptr) {
        for (GDBusArgInfo** arg = method->out_args; *arg != nullptr; ++arg) signature += (*arg)->signature;
    }
    return signature + ")";
}

}  // namespace

// The details are copied because GLib's return functions take over the invocation, while the
// accessors must keep working after the answer.
InvocationState::InvocationState(GDBusMethodInvocation* invocation, std::vector<Value> values)
    : sender(text(g_dbus_method_invocation_get_sender(invocation))),
      path(text(g_dbus_method_invocation_get_object_path(invocation))),
      interface(text(g_dbus_method_invocation_get_interface_name(invocation))),
      member(text(g_dbus_method_invocation_get_method_name(invocation))),
      arguments(std::move(values)),
      outSignature(declaredOutSignature(invocation)),
      invocation_(invocation) {}

// If nobody answered, the caller gets an error now instead of waiting for its time-out.
InvocationState::~InvocationState() {
    if (invocation_ != nullptr) {
        g_dbus_method_invocation_return_dbus_error(invocation_, "org.freedesktop.DBus.Error.Failed", "No answer.");
    }
}

// Leaves null behind, so only the first taker gets the invocation. Callers that may compete must
// hold the lock.
GDBusMethodInvocation* InvocationState::take() { return std::exchange(invocation_, nullptr); }

}  // namespace detail

MethodInvocation::MethodInvocation(std::shared_ptr<detail::InvocationState> state) : state_(std::move(state)) {}

const std::string& MethodInvocation::sender() const { return state_->sender; }
const std::string& MethodInvocation::path() const { return state_->path; }
const std::string& MethodInvocation::interface() const { return state_->interface; }
const std::string& MethodInvocation::member() const { return state_->member; }
const std::vector<Value>& MethodInvocation::arguments() const { return state_->arguments; }

void MethodInvocation::reply(const std::vector<Value>& values) const {
    // Checked before the invocation is taken, so a reply of the wrong signature throws and the
    // call can still be answered.
    if (tupleSignature(values) != state_->outSignature) throw BusError(BusError::Kind::invalidArgument);
    const detail::VariantHandle body = detail::toTuple(values);
    const std::lock_guard guard(state_->lock);
    if (GDBusMethodInvocation* invocation = state_->take())
        g_dbus_method_invocation_return_value(invocation, body.get());
}

void MethodInvocation::fail(std::string_view errorName, std::string_view message) const {
    const std::string name(errorName);
    const std::string text(message);
    // The NUL search comes first because the C string would end there, and only the part before it
    // would be judged.
    if (name.find('\0') != std::string::npos || !g_dbus_is_error_name(name.c_str())) {
        throw BusError(BusError::Kind::invalidArgument);
    }
    // An unreadable message is replaced by an empty one rather than refused, so the caller still
    // receives the error name.
    const bool readable = text.find('\0') == std::string::npos && g_utf8_validate(text.c_str(), -1, nullptr);
    const std::lock_guard guard(state_->lock);
    if (GDBusMethodInvocation* invocation = state_->take()) {
        g_dbus_method_invocation_return_dbus_error(invocation, name.c_str(), readable ? text.c_str() : "");
    }
}

// A false result can be outdated as soon as the lock is released; reply and fail decide for
// themselves under the lock.
bool MethodInvocation::answered() const {
    const std::lock_guard guard(state_->lock);
    return state_->answered();
}

}  // namespace vevu::dbus
