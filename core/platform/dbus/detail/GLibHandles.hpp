// Owning handles for the GLib objects the bus layer keeps.
#pragma once

#include <gio/gio.h>

#include <memory>

namespace vevu::dbus::detail {

struct ObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
struct VariantUnref {
    void operator()(GVariant* variant) const noexcept { g_variant_unref(variant); }
};
struct ErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
struct NodeInfoUnref {
    void operator()(GDBusNodeInfo* info) const noexcept { g_dbus_node_info_unref(info); }
};

using ConnectionHandle = std::unique_ptr<GDBusConnection, ObjectUnref>;
using CancellableHandle = std::unique_ptr<GCancellable, ObjectUnref>;
using InvocationHandle = std::unique_ptr<GDBusMethodInvocation, ObjectUnref>;
using VariantHandle = std::unique_ptr<GVariant, VariantUnref>;
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;
using NodeInfoHandle = std::unique_ptr<GDBusNodeInfo, NodeInfoUnref>;

// Takes a variant that may be floating: the handle holds a full reference.
[[nodiscard]] inline VariantHandle sunk(GVariant* variant) { return VariantHandle(g_variant_ref_sink(variant)); }

}  // namespace vevu::dbus::detail
