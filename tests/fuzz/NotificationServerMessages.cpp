// What the desktop's notification server sends: the bodies of its replies
// and signals as the bus hands them over. The first byte picks the type the
// interface names for one of them ("(as)", "(u)", "(us)", "(uu)") or, past
// those, a type string read from the input; the rest is the body's bytes in
// GVariant's serialised form, whatever they hold. Nothing crashes; the
// body's values, written back, give the body again; and each reading
// answers exactly when the body has the count and types it names, with
// what GLib itself reads there.
#include <gio/gio.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "platform/dbus/BusValue.hpp"
#include "platform/dbus/NotificationServerReadings.hpp"
#include "platform/dbus/detail/GLibHandles.hpp"
#include "platform/dbus/detail/VariantConversion.hpp"

using namespace vevu;
using dbus::detail::VariantHandle;

namespace {

constexpr std::string_view kExpectedTypes[] = {"(as)", "(u)", "(us)", "(uu)"};
constexpr std::size_t kExpectedCount = std::size(kExpectedTypes);

std::string typeOf(fuzz::ByteReader& in) {
    const std::size_t pick = in.byte();
    if (pick < kExpectedCount) return std::string(kExpectedTypes[pick]);
    return in.text(64);
}

// The body as GLib reads bytes from a peer it does not trust.
VariantHandle bodyOf(const std::string& type, const std::string& bytes) {
    // GLib keeps the buffer: a copy it frees with the variant.
    void* copy = g_memdup2(bytes.data(), bytes.size());
    return dbus::detail::sunk(
        g_variant_new_from_data(G_VARIANT_TYPE(type.c_str()), copy, bytes.size(), FALSE, g_free, copy));
}

std::string childString(GVariant* body, gsize index) {
    const VariantHandle child(g_variant_get_child_value(body, index));
    return g_variant_get_string(child.get(), nullptr);
}

std::uint32_t childNumber(GVariant* body, gsize index) {
    const VariantHandle child(g_variant_get_child_value(body, index));
    return g_variant_get_uint32(child.get());
}

bool listsBodyMarkup(GVariant* body) {
    const VariantHandle list(g_variant_get_child_value(body, 0));
    for (gsize i = 0; i < g_variant_n_children(list.get()); ++i) {
        if (childString(list.get(), i) == "body-markup") return true;
    }
    return false;
}

void checkReadings(GVariant* body, const std::vector<dbus::Value>& values) {
    const std::string_view type = g_variant_get_type_string(body);

    fuzz::require(dbus::offersBodyMarkup(values) == (type == "(as)" && listsBodyMarkup(body)),
                  "body markup is offered exactly when one list of texts names it");

    const auto id = dbus::notifiedId(values);
    fuzz::require(id.has_value() == (type == "(u)"), "a Notify reply gives an id exactly when it is one number");
    if (id) fuzz::require(*id == childNumber(body, 0), "the id is the number sent");

    const auto invoked = dbus::readActionInvoked(values);
    fuzz::require(invoked.has_value() == (type == "(us)"), "an action is read exactly from a number and a text");
    if (invoked) {
        fuzz::require(invoked->id == childNumber(body, 0) && invoked->action == childString(body, 1),
                      "the action read is the one sent");
    }

    const auto closed = dbus::readNotificationClosed(values);
    fuzz::require(closed.has_value() == (type == "(uu)"), "a close is read exactly from two numbers");
    if (closed) {
        fuzz::require(closed->id == childNumber(body, 0) && closed->reason == childNumber(body, 1),
                      "the close read is the one sent");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    const std::string type = typeOf(in);
    // Only a complete type names a body (not "*", "r" or "ii").
    if (!g_variant_type_string_is_valid(type.c_str()) || !g_variant_type_is_definite(G_VARIANT_TYPE(type.c_str()))) {
        return 0;
    }
    const VariantHandle body = bodyOf(type, in.rest());

    const std::optional<std::vector<dbus::Value>> values = dbus::detail::fromTuple(body.get());
    if (!values) {
        fuzz::require(std::ranges::find(kExpectedTypes, std::string_view(type)) == std::end(kExpectedTypes),
                      "a body of the types the server sends is always read");
        return 0;
    }
    fuzz::require(g_variant_is_of_type(body.get(), G_VARIANT_TYPE_TUPLE), "only a tuple is a body");

    // What was read is what the peer sent, in the form the bus carries it.
    const VariantHandle normal(g_variant_get_normal_form(body.get()));
    const VariantHandle written = dbus::detail::toTuple(*values);
    fuzz::require(g_variant_equal(normal.get(), written.get()) != FALSE, "the values read write back to the body");

    checkReadings(body.get(), *values);
    return 0;
}
