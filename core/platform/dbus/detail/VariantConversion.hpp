// Values of this layer to GLib's GVariant and back.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <vector>

#include "platform/dbus/BusValue.hpp"
#include "platform/dbus/detail/GLibHandles.hpp"

namespace vevu::dbus::detail {

// The values as one tuple, a message body.
[[nodiscard]] VariantHandle toTuple(const std::vector<Value>& values);

// The fields of a message body; nothing when the body is not a tuple or holds
// a type this layer does not carry (a file descriptor, a signature), or nests
// deeper than the bus allows.
[[nodiscard]] std::optional<std::vector<Value>> fromTuple(GVariant* tuple);

}  // namespace vevu::dbus::detail
