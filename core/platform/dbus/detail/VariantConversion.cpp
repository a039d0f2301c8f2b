/*
 * Turns Value trees into GVariants and back by recursion. On the way out, toVariant() builds
 * floating references that the enclosing builder or variant takes over, and toTuple() sinks the
 * outermost one into a handle. On the way in, fromTuple() starts children(), which calls
 * fromVariant() for each field; containers lead back to children() or arrayFromVariant(), with the
 * depth counted along. A BusError at any level there ends the whole conversion, and fromTuple()
 * turns it into an empty result.
 */
#include "platform/dbus/detail/VariantConversion.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dbus/BusError.hpp"

namespace vevu::dbus::detail {
namespace {

// The bus allows 32 nested arrays and 32 nested structures; variants count
// on top. Deeper values are refused rather than walked.
constexpr int kMaxDepth = 128;

// A new floating reference.
GVariant* toVariant(const Value& value) {
    switch (value.type()) {
        case Value::Type::boolean: return g_variant_new_boolean(*value.as<bool>() ? TRUE : FALSE);
        case Value::Type::byte: return g_variant_new_byte(*value.as<std::uint8_t>());
        case Value::Type::int16: return g_variant_new_int16(*value.as<std::int16_t>());
        case Value::Type::uint16: return g_variant_new_uint16(*value.as<std::uint16_t>());
        case Value::Type::int32: return g_variant_new_int32(*value.as<std::int32_t>());
        case Value::Type::uint32: return g_variant_new_uint32(*value.as<std::uint32_t>());
        case Value::Type::int64: return g_variant_new_int64(*value.as<std::int64_t>());
        case Value::Type::uint64: return g_variant_new_uint64(*value.as<std::uint64_t>());
        case Value::Type::float64: return g_variant_new_double(*value.as<double>());
        case Value::Type::string: return g_variant_new_string(value.as<std::string>()->c_str());
        case Value::Type::objectPath: return g_variant_new_object_path(value.as<std::string>()->c_str());
        // The outer variant takes over the floating reference made for the inner value, so nothing
        // has to be released here.
        case Value::Type::variant: return g_variant_new_variant(toVariant(*value.inner()));
        case Value::Type::structure: {
            GVariantBuilder builder;
            // This tuple type is open, and the fields added settle it: an int32 and a string give
            // "(is)", no fields give "()".
            g_variant_builder_init(&builder, G_VARIANT_TYPE_TUPLE);
            for (const Value& field : value.elements()) g_variant_builder_add_value(&builder, toVariant(field));
            return g_variant_builder_end(&builder);
        }
        case Value::Type::array: {
            GVariantBuilder builder;
            // An array needs its full type from the start, such as "as". With an open type GLib
            // could not end the builder of an empty array, having no element to infer the type
            // from. Each element must have exactly the element type named here.
            g_variant_builder_init(&builder, G_VARIANT_TYPE(value.signature().c_str()));
            for (const Value& element : value.elements()) g_variant_builder_add_value(&builder, toVariant(element));
            return g_variant_builder_end(&builder);
        }
        case Value::Type::dictionary: {
            GVariantBuilder builder;
            // The full type, such as "a{sv}", lets an empty dictionary keep its key and value
            // types. What the builder takes are dict entries, each of which takes over its
            // floating key and value.
            g_variant_builder_init(&builder, G_VARIANT_TYPE(value.signature().c_str()));
            for (const auto& [key, entry] : value.entries()) {
                g_variant_builder_add_value(&builder, g_variant_new_dict_entry(toVariant(key), toVariant(entry)));
            }
            return g_variant_builder_end(&builder);
        }
    }
    throw BusError(BusError::Kind::invalidArgument);
}

// Declared ahead because it and the two functions below call each other.
Value fromVariant(GVariant* variant, int depth);

// Converts the children of a tuple or an array in their order. `depth` is that of the container
// itself; its children count one deeper.
std::vector<Value> children(GVariant* container, int depth) {
    const gsize count = g_variant_n_children(container);
    std::vector<Value> values;
    values.reserve(count);
    for (gsize i = 0; i < count; ++i) {
        // GLib returns a reference that the caller owns. The handle drops it even when
        // fromVariant() throws.
        const VariantHandle child(g_variant_get_child_value(container, i));
        values.push_back(fromVariant(child.get(), depth + 1));
    }
    return values;
}

Value arrayFromVariant(GVariant* array, int depth) {
    // The type string past the "a": the element type, or "{kv}".
    const std::string_view elementType = g_variant_get_type_string(array) + 1;
    // The element type is passed along because an empty array has no element to read it from.
    if (!elementType.starts_with('{')) return Value::array(elementType, children(array, depth));
    const gsize count = g_variant_n_children(array);
    std::vector<std::pair<Value, Value>> entries;
    entries.reserve(count);
    for (gsize i = 0; i < count; ++i) {
        // Child 0 of an entry is the key and child 1 the value. The entry adds no level of its
        // own: both sides count one deeper than the array. Order is kept, and repeated keys are
        // handed on as they came.
        const VariantHandle entry(g_variant_get_child_value(array, i));
        const VariantHandle key(g_variant_get_child_value(entry.get(), 0));
        const VariantHandle value(g_variant_get_child_value(entry.get(), 1));
        entries.emplace_back(fromVariant(key.get(), depth + 1), fromVariant(value.get(), depth + 1));
    }
    // A D-Bus key is a basic type and so one character long; the value type is the rest without
    // the closing brace. For "a{sa{sv}}" the element type is "{sa{sv}}", 8 characters: the key is
    // "s", and the value is the 8 - 3 = 5 characters from index 2, "a{sv}".
    const std::string_view keyType = elementType.substr(1, 1);
    const std::string_view valueType = elementType.substr(2, elementType.size() - 3);
    return Value::dictionary(keyType, valueType, std::move(entries));
}

// Throws BusError for what this layer does not carry.
Value fromVariant(GVariant* variant, int depth) {
    // The message body has depth 0 and its fields depth 1, so a value at depth 128 is still
    // converted and one at 129 is refused.
    if (depth > kMaxDepth) throw BusError(BusError::Kind::badReply);
    switch (g_variant_classify(variant)) {
        case G_VARIANT_CLASS_BOOLEAN: return Value::boolean(g_variant_get_boolean(variant) != FALSE);
        case G_VARIANT_CLASS_BYTE: return Value::byte(g_variant_get_byte(variant));
        case G_VARIANT_CLASS_INT16: return Value::int16(g_variant_get_int16(variant));
        case G_VARIANT_CLASS_UINT16: return Value::uint16(g_variant_get_uint16(variant));
        case G_VARIANT_CLASS_INT32: return Value::int32(g_variant_get_int32(variant));
        case G_VARIANT_CLASS_UINT32: return Value::uint32(g_variant_get_uint32(variant));
        case G_VARIANT_CLASS_INT64: return Value::int64(g_variant_get_int64(variant));
        case G_VARIANT_CLASS_UINT64: return Value::uint64(g_variant_get_uint64(variant));
        case G_VARIANT_CLASS_DOUBLE: return Value::float64(g_variant_get_double(variant));
        case G_VARIANT_CLASS_STRING: {
            gsize length = 0;
            const gchar* text = g_variant_get_string(variant, &length);
            return Value::string(std::string_view(text, length));
        }
        case G_VARIANT_CLASS_OBJECT_PATH: return Value::objectPath(g_variant_get_string(variant, nullptr));
        case G_VARIANT_CLASS_VARIANT: {
            const VariantHandle inner(g_variant_get_variant(variant));
            return Value::variant(fromVariant(inner.get(), depth + 1));
        }
        case G_VARIANT_CLASS_TUPLE: return Value::structure(children(variant, depth));
        case G_VARIANT_CLASS_ARRAY: return arrayFromVariant(variant, depth);
        // A dict entry gets here only when it stands outside an array, since arrayFromVariant()
        // takes apart those inside one.
        case G_VARIANT_CLASS_SIGNATURE:
        case G_VARIANT_CLASS_HANDLE:
        case G_VARIANT_CLASS_MAYBE:
        case G_VARIANT_CLASS_DICT_ENTRY: break;
    }
    throw BusError(BusError::Kind::badReply);
}

}  // namespace

VariantHandle toTuple(const std::vector<Value>& values) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_TUPLE);
    for (const Value& value : values) g_variant_builder_add_value(&builder, toVariant(value));
    return sunk(g_variant_builder_end(&builder));
}

// A body without fields gives an empty vector, which is not the same as no result. One field that
// cannot be carried fails the whole body. Exceptions other than BusError pass through to the
// caller.
std::optional<std::vector<Value>> fromTuple(GVariant* tuple) {
    if (tuple == nullptr || !g_variant_is_of_type(tuple, G_VARIANT_TYPE_TUPLE)) return std::nullopt;
    try {
        return children(tuple, 0);
    } catch (const BusError&) {
        return std::nullopt;
    }
}

}  // namespace vevu::dbus::detail
