// One value of a D-Bus message, typed as the bus types it: what a signal or a
// method call carries and what a reply gives back.
//
//     Value::string("Vevu")                                   // "s"
//     Value::uint32(7)                                        // "u"
//     Value::stringArray({"default", "Open"})                 // "as"
//     Value::dictionary("s", "v", {{Value::string("urgency"), Value::variant(Value::byte(1))}})
//                                                             // "a{sv}"
//     reply.values()[0].as<std::uint32_t>()                   // the id of a Notify reply
//
// A value is checked when it is made, so that whatever reaches the bus is
// something the bus can carry: strings are UTF-8 without NUL bytes, object
// paths follow the bus's rules, and the elements of an array are all of its
// element type. A value that breaks a rule throws BusError (invalidArgument).
// File descriptors and signatures as values are not carried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vevu::dbus {

class Value {
public:
    enum class Type {
        boolean,     // "b"
        byte,        // "y"
        int16,       // "n"
        uint16,      // "q"
        int32,       // "i"
        uint32,      // "u"
        int64,       // "x"
        uint64,      // "t"
        float64,     // "d"
        string,      // "s"
        objectPath,  // "o"
        array,       // "a" and the element type
        dictionary,  // "a{" key type, value type "}"
        structure,   // "(" field types ")"
        variant,     // "v": a value that carries its own type
    };

    [[nodiscard]] static Value boolean(bool value);
    [[nodiscard]] static Value byte(std::uint8_t value);
    [[nodiscard]] static Value int16(std::int16_t value);
    [[nodiscard]] static Value uint16(std::uint16_t value);
    [[nodiscard]] static Value int32(std::int32_t value);
    [[nodiscard]] static Value uint32(std::uint32_t value);
    [[nodiscard]] static Value int64(std::int64_t value);
    [[nodiscard]] static Value uint64(std::uint64_t value);
    [[nodiscard]] static Value float64(double value);
    [[nodiscard]] static Value string(std::string_view text);
    [[nodiscard]] static Value objectPath(std::string_view path);
    // Every element must have exactly the element signature, which must be
    // one complete type ("s", "a{sv}", "(ii)"); an empty array needs it too.
    [[nodiscard]] static Value array(std::string_view elementSignature, std::vector<Value> elements);
    // The key signature must be a basic type (a number, "b", "s" or "o").
    [[nodiscard]] static Value dictionary(std::string_view keySignature, std::string_view valueSignature,
                                          std::vector<std::pair<Value, Value>> entries);
    // At least one field.
    [[nodiscard]] static Value structure(std::vector<Value> fields);
    [[nodiscard]] static Value variant(Value inner);
    // "as".
    [[nodiscard]] static Value stringArray(const std::vector<std::string>& texts);

    [[nodiscard]] Type type() const noexcept { return type_; }
    // The D-Bus type signature: "s", "as", "a{sv}", "(us)", ...
    [[nodiscard]] const std::string& signature() const noexcept { return signature_; }

    // The value when it is of exactly that C++ type: bool, std::uint8_t,
    // std::int16_t, std::uint16_t, std::int32_t, std::uint32_t, std::int64_t,
    // std::uint64_t, double, or std::string (a string or an object path).
    // No conversion between types: a "u" is not an "i".
    template <class T>
    [[nodiscard]] std::optional<T> as() const {
        if (const T* held = std::get_if<T>(&scalar_)) return *held;
        return std::nullopt;
    }

    // The elements of an array, the fields of a structure, or the one value
    // inside a variant; empty for the other types.
    [[nodiscard]] const std::vector<Value>& elements() const noexcept { return children_; }
    // The entries of a dictionary, in order; empty for the other types.
    [[nodiscard]] const std::vector<std::pair<Value, Value>>& entries() const noexcept { return entries_; }
    // The value inside a variant; nullptr for the other types.
    [[nodiscard]] const Value* inner() const noexcept;
    // The value of the first entry of a dictionary whose key is this string;
    // nullptr when there is none. A variant's value is given as it is (a "v").
    [[nodiscard]] const Value* find(std::string_view key) const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    using Scalar = std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                                std::uint32_t, std::int64_t, std::uint64_t, double, std::string>;

    Value(Type type, std::string signature, Scalar scalar = {});

    Type type_;
    std::string signature_;
    Scalar scalar_;
    std::vector<Value> children_;
    std::vector<std::pair<Value, Value>> entries_;
};

// True when the text is one complete D-Bus type that this layer carries
// ("s", "a{sv}", "(ua{sv})"), not a list of types.
[[nodiscard]] bool isSingleCompleteType(std::string_view signature);

// The signature of a message body that holds these values: "(" and each
// value's signature, then ")"; "()" for none.
[[nodiscard]] std::string tupleSignature(const std::vector<Value>& values);

}  // namespace vevu::dbus
