/*
 * Builds typed D-Bus values and checks them against the bus's type grammar while doing so. Scalars
 * get a fixed signature; containers assemble theirs from their parts, have it parsed by scanType,
 * and compare each child's signature with the declared one. Because a child was itself checked
 * when it was made, a container compares signatures only and does not look into its children
 * again. Refused input throws before a container takes over its children.
 */
#include "platform/dbus/BusValue.hpp"

#include <gio/gio.h>

#include <cstddef>

#include "platform/dbus/BusError.hpp"

namespace vevu::dbus {
namespace {

[[noreturn]] void refuse() { throw BusError(BusError::Kind::invalidArgument); }

constexpr std::size_t kMaxSignatureLength = 255;
constexpr int kMaxContainerDepth = 32;  // arrays, and structures, each on their own

// The codes allowed as dictionary keys. Codes missing here and not handled in scanType, such as
// "h" and "g", make the whole signature invalid.
constexpr std::string_view kBasicCodes = "ybnqiuxtdso";

bool isBasicCode(char code) { return kBasicCodes.find(code) != std::string_view::npos; }

// Reads one complete type at `at` and moves past it. The depths are bounded
// by the bus's limits, so the recursion is too.
bool scanType(std::string_view signature, std::size_t& at, int arrays, int structures) {
    if (at >= signature.size()) return false;
    const char code = signature[at++];
    if (isBasicCode(code) || code == 'v') return true;
    if (code == 'a') {
        if (arrays >= kMaxContainerDepth) return false;
        // A dictionary entry is accepted only straight after "a", so "{sv}" by itself is no type.
        // The key must be one basic code and the value one complete type. For "a{sv}", the key
        // check takes "s", the recursion takes "v", and the last test needs "}". The entry counts
        // as one array level and no structure level.
        if (at < signature.size() && signature[at] == '{') {
            ++at;
            if (at >= signature.size() || !isBasicCode(signature[at++])) return false;
            if (!scanType(signature, at, arrays + 1, structures)) return false;
            return at < signature.size() && signature[at++] == '}';
        }
        return scanType(signature, at, arrays + 1, structures);
    }
    if (code == '(') {
        if (structures >= kMaxContainerDepth) return false;
        // "()" is refused as a type, although tupleSignature gives it for an empty message body.
        if (at < signature.size() && signature[at] == ')') return false;
        while (at < signature.size() && signature[at] != ')') {
            if (!scanType(signature, at, arrays, structures + 1)) return false;
        }
        // The loop ends at ")" or at the end of the text. In the first case this steps over the
        // bracket; in the second, as for "(us", it reports failure.
        return at++ < signature.size();
    }
    return false;
}

// GLib's rules: well-formed UTF-8 without NUL bytes for strings, the bus's
// grammar for object paths.
bool isBusString(std::string_view text) {
    // The size is tested first because GLib takes a signed length, and a larger size would turn
    // negative in the cast. With an explicit length, g_utf8_validate also rejects NUL bytes.
    return text.size() <= static_cast<std::size_t>(G_MAXSSIZE) &&
           g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

bool isObjectPath(std::string_view path) {
    // GLib reads up to the first NUL, so without the search a path "/a", NUL, "b" would be judged
    // as "/a". The copy supplies the terminator that a string_view need not have.
    return path.find('\0') == std::string_view::npos && g_variant_is_object_path(std::string(path).c_str());
}

}  // namespace

Value::Value(Type type, std::string signature, Scalar scalar)
    : type_(type), signature_(std::move(signature)), scalar_(std::move(scalar)) {}

// The parameter's exact type picks the alternative stored in the scalar, and as<T>() later finds
// the value only under that same type.
Value Value::boolean(bool value) { return {Type::boolean, "b", value}; }
Value Value::byte(std::uint8_t value) { return {Type::byte, "y", value}; }
Value Value::int16(std::int16_t value) { return {Type::int16, "n", value}; }
Value Value::uint16(std::uint16_t value) { return {Type::uint16, "q", value}; }
Value Value::int32(std::int32_t value) { return {Type::int32, "i", value}; }
Value Value::uint32(std::uint32_t value) { return {Type::uint32, "u", value}; }
Value Value::int64(std::int64_t value) { return {Type::int64, "x", value}; }
Value Value::uint64(std::uint64_t value) { return {Type::uint64, "t", value}; }
Value Value::float64(double value) { return {Type::float64, "d", value}; }

Value Value::string(std::string_view text) {
    if (!isBusString(text)) refuse();
    return {Type::string, "s", std::string(text)};
}

Value Value::objectPath(std::string_view path) {
    if (!isObjectPath(path)) refuse();
    return {Type::objectPath, "o", std::string(path)};
}

Value Value::array(std::string_view elementSignature, std::vector<Value> elements) {
    // Both checks are needed. The element alone must be a type, or "{sv}" would pass as part of
    // "a{sv}". The full signature is checked again because the added "a" can exceed the length or
    // depth limit: an element signature of 255 characters is valid, but its array would have 256.
    if (!isSingleCompleteType(elementSignature)) refuse();
    std::string signature = "a" + std::string(elementSignature);
    if (!isSingleCompleteType(signature)) refuse();
    for (const Value& element : elements) {
        if (element.signature_ != elementSignature) refuse();
    }
    Value array(Type::array, std::move(signature));
    array.children_ = std::move(elements);
    return array;
}

Value Value::dictionary(std::string_view keySignature, std::string_view valueSignature,
                        std::vector<std::pair<Value, Value>> entries) {
    std::string signature = "a{" + std::string(keySignature) + std::string(valueSignature) + "}";
    // Requiring a key of one character keeps the split honest: key "sv" with an empty value
    // signature would also join to "a{sv}". Duplicate keys are not refused, and entries keep their
    // order.
    if (keySignature.size() != 1 || !isSingleCompleteType(signature)) refuse();
    for (const auto& [key, value] : entries) {
        if (key.signature_ != keySignature || value.signature_ != valueSignature) refuse();
    }
    Value dictionary(Type::dictionary, std::move(signature));
    dictionary.entries_ = std::move(entries);
    return dictionary;
}

Value Value::structure(std::vector<Value> fields) {
    if (fields.empty()) refuse();
    std::string signature = tupleSignature(fields);
    // Fields that are valid one by one can still join to a signature that is too long or nested
    // too deeply. A uint32 and a string give "(us)".
    if (!isSingleCompleteType(signature)) refuse();
    Value structure(Type::structure, std::move(signature));
    structure.children_ = std::move(fields);
    return structure;
}

Value Value::variant(Value inner) {
    // The signature is "v" whatever the inner type is, which lets one "a{sv}" hold values of
    // different types.
    Value variant(Type::variant, "v");
    variant.children_.push_back(std::move(inner));
    return variant;
}

Value Value::stringArray(const std::vector<std::string>& texts) {
    std::vector<Value> elements;
    elements.reserve(texts.size());
    for (const std::string& text : texts) elements.push_back(string(text));
    return array("s", std::move(elements));
}

const Value* Value::inner() const noexcept {
    // The emptiness test covers a moved-from variant, which keeps its type but has lost its child.
    return type_ == Type::variant && !children_.empty() ? &children_.front() : nullptr;
}

const Value* Value::find(std::string_view key) const {
    for (const auto& [entryKey, value] : entries_) {
        // The type is tested first because std::get throws when the scalar holds something else.
        // An object path is also stored as std::string, and this test keeps such a key from
        // matching.
        if (entryKey.type_ == Type::string && std::get<std::string>(entryKey.scalar_) == key) return &value;
    }
    return nullptr;
}

bool isSingleCompleteType(std::string_view signature) {
    if (signature.empty() || signature.size() > kMaxSignatureLength) return false;
    std::size_t at = 0;
    // The scan stops after one type, so "ss" leaves the position at 1 of 2 and is refused as a
    // list.
    return scanType(signature, at, 0, 0) && at == signature.size();
}

std::string tupleSignature(const std::vector<Value>& values) {
    std::string signature = "(";
    for (const Value& value : values) signature += value.signature();
    return signature + ")";
}

}  // namespace vevu::dbus
