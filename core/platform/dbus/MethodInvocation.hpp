// One call of a method of an object this connection exports, as its handler
// gets it on the main executor's thread. It is answered once, by reply() or
// fail(), from any thread; copies share the one answer. A call that is never
// answered is failed with "org.freedesktop.DBus.Error.Failed" when its last
// copy goes, so the caller is not left waiting for its time-out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbus/BusValue.hpp"

namespace vevu::dbus {

namespace detail {
struct InvocationState;
}

class MethodInvocation {
public:
    explicit MethodInvocation(std::shared_ptr<detail::InvocationState> state);

    // The caller's unique connection name.
    [[nodiscard]] const std::string& sender() const;
    [[nodiscard]] const std::string& path() const;
    [[nodiscard]] const std::string& interface() const;
    [[nodiscard]] const std::string& member() const;
    // The arguments, of the signature the interface declares (the bus
    // refused any other before it reached the handler).
    [[nodiscard]] const std::vector<Value>& arguments() const;

    // Answers with these values. They must be of the method's declared out
    // signature, else BusError (invalidArgument) is thrown and the call stays
    // unanswered. A second answer does nothing.
    void reply(const std::vector<Value>& values) const;
    // Answers with a D-Bus error ("org.example.Error.Busy") and a message for
    // the caller. An invalid error name throws BusError (invalidArgument).
    void fail(std::string_view errorName, std::string_view message) const;

    [[nodiscard]] bool answered() const;

private:
    std::shared_ptr<detail::InvocationState> state_;
};

using MethodHandler = std::function<void(MethodInvocation invocation)>;

}  // namespace vevu::dbus
