// Helpers shared by the row types (brains, tags, notes, todos, templates,
// attachments): field equality as the rows define it, and the one reading
// rule the generic readers do not cover.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/TextEquality.hpp"

namespace vevu::rowfields {

// Field equality: texts by canonical equivalence, doubles numerically (NaN
// never equals itself), optionals absent-equals-only-absent, lists element by
// element, anything else by its own ==.
[[nodiscard]] inline bool same(const std::string& a, const std::string& b) { return textEqual(a, b); }
template <class T>
[[nodiscard]] bool same(const std::optional<T>& a, const std::optional<T>& b);
template <class T>
[[nodiscard]] bool same(const std::vector<T>& a, const std::vector<T>& b);
template <class T>
[[nodiscard]] bool same(const T& a, const T& b) {
    return a == b;
}

template <class T>
[[nodiscard]] bool same(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a || !b) return !a && !b;
    return same(*a, *b);
}

template <class T>
[[nodiscard]] bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) return false;
    }
    return true;
}

// The value under a key that must be present but whose value is read
// leniently (a status, a source): null is handed on, only a missing key
// fails.
[[nodiscard]] inline const JSONValue& requiredKey(const JSONObjectReader& in, std::string_view key) {
    const JSONValue* value = in.value(key);
    if (!value) throw JSONDecodeError(JSONDecodeError::Kind::keyNotFound, {std::string(key)});
    return *value;
}

// A field whose optionality depends on the row's form (a list that one form
// requires and the other may leave out): an optional type reads null and
// missing as absent and is written only when present; any other type is
// required and always written.
template <class T>
struct FormField {
    [[nodiscard]] static T read(const JSONObjectReader& in, std::string_view key) { return in.required<T>(key); }
    template <class Fields>
    static void write(Fields& out, std::string_view key, const T& value) {
        out.add(key, value);
    }
};

template <class T>
struct FormField<std::optional<T>> {
    [[nodiscard]] static std::optional<T> read(const JSONObjectReader& in, std::string_view key) {
        return in.optional<T>(key);
    }
    template <class Fields>
    static void write(Fields& out, std::string_view key, const std::optional<T>& value) {
        out.addIfPresent(key, value);
    }
};

}  // namespace vevu::rowfields
