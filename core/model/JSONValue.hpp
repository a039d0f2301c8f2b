// The system's own generic JSON value: any JSON that is carried without
// modelling its shape (raw rows, unknown keys, free-form fields) is held as
// one of these.
//
// Rules that every user relies on:
//  - Every number is a double; integers beyond 2^53 lose precision on reading.
//  - Objects keep their keys in insertion order so that writing is stable,
//    but compare ignoring that order. Keys are unique: setting a key that is
//    present replaces its value in place.
//  - Strings (and object keys) compare by canonical equivalence: "é" equals
//    "e" followed by U+0301. Numbers compare as doubles: NaN is unequal to
//    everything, itself included, and 0 equals -0.
//  - Values are plain values: copying copies the whole tree. Long strings
//    read from text are held as SharedText, so a copy of such a string (in a
//    copied tree, or in a record decoded from the value) shares its bytes;
//    that is never visible as a difference in value.
//  - Copying, equality, writing and destruction never recurse deeper than a
//    small fixed bound (below it they switch to a heap worklist), so a value
//    built in code may nest as deep as memory allows without overflowing the
//    stack. Text read by JSONValue::parse nests at most kMaxJSONDepth levels.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/SharedText.hpp"

namespace vevu {

class JSONValue;
using JSONArray = std::vector<JSONValue>;

// A JSON object: members in insertion order, keys unique under canonical
// equivalence. Lookups are linear, which suits records of a few dozen keys.
class JSONObject {
public:
    using Member = std::pair<std::string, JSONValue>;
    using Members = std::vector<Member>;
    using const_iterator = Members::const_iterator;

    JSONObject() = default;
    // Later members replace earlier ones with the same key.
    JSONObject(std::initializer_list<Member> members);
    // Takes members as read from text: a repeated key keeps the place of its
    // first occurrence and the value of its last ("last wins").
    [[nodiscard]] static JSONObject fromMembers(Members members);

    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] bool empty() const noexcept;
    [[nodiscard]] const_iterator begin() const noexcept;
    [[nodiscard]] const_iterator end() const noexcept;
    [[nodiscard]] const Members& members() const noexcept { return members_; }

    // The i-th member in insertion order; i must be below size().
    [[nodiscard]] const std::string& keyAt(std::size_t i) const;
    [[nodiscard]] const JSONValue& valueAt(std::size_t i) const;
    JSONValue& valueAt(std::size_t i);

    // nullptr when the key is missing.
    [[nodiscard]] const JSONValue* find(std::string_view key) const;
    [[nodiscard]] JSONValue* find(std::string_view key);
    // The key's text; nullptr when the key is missing or holds no text.
    [[nodiscard]] const std::string* findString(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const;

    // Inserts the key at the end, or replaces its value where it stands.
    JSONValue& set(std::string key, JSONValue value);
    // Appends a key the caller knows is absent (a record writing its own
    // fixed keys); skips the look-up that set() does.
    JSONValue& append(std::string key, JSONValue value);
    // True when a member was removed.
    bool erase(std::string_view key);
    void reserve(std::size_t n);
    void clear() noexcept;

    friend bool operator==(const JSONObject& a, const JSONObject& b);

private:
    friend class JSONValue;
    [[nodiscard]] std::ptrdiff_t indexOf(std::string_view key) const;

    Members members_;
};

// The number of nested arrays and objects that JSON text may hold.
inline constexpr std::size_t kMaxJSONDepth = 512;

// Strings read from JSON text at least this long are held as SharedText:
// below it a payload of its own costs more than a second copy of the bytes.
inline constexpr std::size_t kSharedStringMinimum = 48;

class JSONValue {
public:
    // The cases, in the order of the value's own definition.
    enum class Kind : std::uint8_t { string, number, boolean, object, array, null };

    JSONValue() noexcept : storage_(std::monostate{}) {}
    JSONValue(std::nullptr_t) noexcept : storage_(std::monostate{}) {}
    JSONValue(bool b) noexcept : storage_(b) {}
    JSONValue(double d) noexcept : storage_(d) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) JSONValue(I i)
    noexcept : storage_(static_cast<double>(i)) {}
    JSONValue(const char* s) : storage_(std::string(s)) {}
    JSONValue(std::string s) noexcept : storage_(std::move(s)) {}
    JSONValue(std::string_view s) : storage_(std::string(s)) {}
    JSONValue(SharedText s) noexcept : storage_(std::move(s)) {}
    JSONValue(JSONArray a) noexcept : storage_(std::move(a)) {}
    JSONValue(JSONObject o) noexcept : storage_(std::move(o)) {}

    JSONValue(const JSONValue& other);
    JSONValue& operator=(const JSONValue& other);
    // A moved-from value is null.
    JSONValue(JSONValue&& other) noexcept;
    JSONValue& operator=(JSONValue&& other) noexcept;
    ~JSONValue();

    [[nodiscard]] Kind kind() const noexcept {
        const std::size_t index = storage_.index();
        return index == kSharedIndex ? Kind::string : static_cast<Kind>(index);
    }
    [[nodiscard]] bool isNull() const noexcept { return kind() == Kind::null; }
    [[nodiscard]] bool isString() const noexcept { return kind() == Kind::string; }
    [[nodiscard]] bool isNumber() const noexcept { return kind() == Kind::number; }
    [[nodiscard]] bool isBool() const noexcept { return kind() == Kind::boolean; }
    [[nodiscard]] bool isObject() const noexcept { return kind() == Kind::object; }
    [[nodiscard]] bool isArray() const noexcept { return kind() == Kind::array; }

    // The payload when the value is of that case; nullptr / nullopt otherwise.
    [[nodiscard]] const JSONObject* objectValue() const noexcept { return std::get_if<JSONObject>(&storage_); }
    [[nodiscard]] JSONObject* objectValue() noexcept { return std::get_if<JSONObject>(&storage_); }
    [[nodiscard]] const JSONArray* arrayValue() const noexcept { return std::get_if<JSONArray>(&storage_); }
    [[nodiscard]] JSONArray* arrayValue() noexcept { return std::get_if<JSONArray>(&storage_); }
    [[nodiscard]] const std::string* stringValue() const noexcept;
    // Mutable, so that a decoder may move the text out of a value it owns. A
    // string held as SharedText is first taken out of the shared payload (a
    // copy when other values share it); a pointer got before from the const
    // overload may then no longer be valid.
    [[nodiscard]] std::string* stringValue();
    // The string as SharedText: the value's own payload when it holds one,
    // otherwise a new one with a copy of the text. nullopt for any other case.
    [[nodiscard]] std::optional<SharedText> sharedStringValue() const;
    // The string as SharedText taken out of the value, which is left null:
    // its payload, or its plain text moved into a new one. nullopt, leaving
    // the value as it is, for any other case.
    [[nodiscard]] std::optional<SharedText> takeSharedString();
    [[nodiscard]] std::optional<bool> boolValue() const noexcept;
    // The number of a number; for a string, the whole text read as a C-locale
    // number (sign, digits, fraction, exponent, hexadecimal, "inf", "nan"),
    // absent when any character (a space too) is not part of that number.
    // A bool is never a number.
    [[nodiscard]] std::optional<double> numberValue() const noexcept;

    // The member of an object; nullptr when this is not an object or the key
    // is missing.
    [[nodiscard]] const JSONValue* find(std::string_view key) const;

    // Reads one JSON document. Numbers that a double cannot hold (1e400)
    // become null; a repeated object key keeps its last value. Throws
    // JSONParseError for text that is not JSON (invalid UTF-8 included) or
    // that nests deeper than kMaxJSONDepth.
    [[nodiscard]] static JSONValue parse(std::string_view text);
    [[nodiscard]] static std::optional<JSONValue> tryParse(std::string_view text) noexcept;

    // True when writing the value as JSON text and reading it back gives the
    // value again: every number finite and nesting within kMaxJSONDepth. A
    // value that fails this cannot make the trip through text that row
    // decoding and conversion stand for. With `enclosingLevels`, the value
    // nested inside that many arrays or objects, as requireJSONText counts.
    [[nodiscard]] bool survivesJSONText(std::size_t enclosingLevels = 0) const;
    // Throws what writing the value as JSON text and reading it back would,
    // with the value nested inside `enclosingLevels` arrays or objects (a row
    // about to be stored in a document's list sits inside two):
    // JSONEncodeError for a non-finite number, JSONParseError (tooDeep) for
    // nesting deeper than kMaxJSONDepth in all.
    void requireJSONText(std::size_t enclosingLevels = 0) const;

    // Decodes each element as Row (Row::fromJSON); an element that would not
    // survive JSON text, or whose decoding throws JSONDecodeError, is left
    // out. Order is kept. Never fails.
    template <class Row>
    [[nodiscard]] static std::vector<Row> decodeRows(const JSONArray& values);
    // One element as decodeRows reads it; none when it would be left out.
    template <class Row>
    [[nodiscard]] static std::optional<Row> decodeRow(const JSONValue& value);

    // The value's JSON as a JSONValue, absent when the value cannot be written
    // as JSON text (a non-finite number, say). Records convert through
    // T::toJSON(); anything a JSONValue can be made from converts directly.
    template <class T>
    [[nodiscard]] static std::optional<JSONValue> from(const T& value);

    // Key by key over the keys of `raw`: where target holds the key with a
    // value other than raw's and `normalized` holds it with target's value,
    // target takes raw's value back. Never adds a key.
    static void updateObject(JSONObject& target, const JSONObject& raw, const JSONObject& normalized);

    // Both are strings holding one shared payload, so equal without reading
    // the bytes.
    [[nodiscard]] bool sharesStringWith(const JSONValue& other) const noexcept;

    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    // Alternatives in Kind order, then the second form of a string.
    using Storage = std::variant<std::string, double, bool, JSONObject, JSONArray, std::monostate, SharedText>;
    static constexpr std::size_t kSharedIndex = 6;
    void releaseChildren() noexcept;
    void copyTree(const JSONValue& source);

    Storage storage_;
};

// ---------------------------------------------------------------------------
// Inline members that need JSONValue complete.

inline JSONValue::JSONValue(const JSONValue& other) : storage_(std::monostate{}) {
    if (other.isArray() || other.isObject()) {
        copyTree(other);
    } else {
        storage_ = other.storage_;
    }
}

inline JSONValue& JSONValue::operator=(const JSONValue& other) {
    if (this != &other) *this = JSONValue(other);
    return *this;
}

inline JSONValue::JSONValue(JSONValue&& other) noexcept : storage_(std::move(other.storage_)) {
    other.storage_.emplace<std::monostate>();
}

inline JSONValue& JSONValue::operator=(JSONValue&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        other.storage_.emplace<std::monostate>();
    }
    return *this;
}

inline const std::string* JSONValue::stringValue() const noexcept {
    if (const SharedText* shared = std::get_if<SharedText>(&storage_)) return &shared->str();
    return std::get_if<std::string>(&storage_);
}

inline std::optional<bool> JSONValue::boolValue() const noexcept {
    if (const bool* b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

inline std::size_t JSONObject::size() const noexcept { return members_.size(); }
inline bool JSONObject::empty() const noexcept { return members_.empty(); }
inline JSONObject::const_iterator JSONObject::begin() const noexcept { return members_.begin(); }
inline JSONObject::const_iterator JSONObject::end() const noexcept { return members_.end(); }
inline const std::string& JSONObject::keyAt(std::size_t i) const { return members_[i].first; }
inline const JSONValue& JSONObject::valueAt(std::size_t i) const { return members_[i].second; }
inline JSONValue& JSONObject::valueAt(std::size_t i) { return members_[i].second; }
inline bool JSONObject::contains(std::string_view key) const { return indexOf(key) >= 0; }
inline void JSONObject::reserve(std::size_t n) { members_.reserve(n); }
inline void JSONObject::clear() noexcept { members_.clear(); }

inline JSONValue& JSONObject::append(std::string key, JSONValue value) {
    return members_.emplace_back(std::move(key), std::move(value)).second;
}

inline const JSONValue* JSONValue::find(std::string_view key) const {
    const JSONObject* object = objectValue();
    return object ? object->find(key) : nullptr;
}

template <class Row>
std::vector<Row> JSONValue::decodeRows(const JSONArray& values) {
    std::vector<Row> rows;
    rows.reserve(values.size());
    for (const JSONValue& value : values) {
        // A row that does not decode is left out; the raw list keeps it.
        if (std::optional<Row> row = decodeRow<Row>(value)) rows.push_back(std::move(*row));
    }
    return rows;
}

template <class Row>
std::optional<Row> JSONValue::decodeRow(const JSONValue& value) {
    if (!value.survivesJSONText()) return std::nullopt;
    try {
        return Row::fromJSON(value);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

template <class T>
std::optional<JSONValue> JSONValue::from(const T& value) {
    JSONValue json;
    if constexpr (requires {
                      { value.toJSON() } -> std::same_as<JSONValue>;
                  }) {
        try {
            json = value.toJSON();
        } catch (const JSONEncodeError&) {
            return std::nullopt;
        }
    } else {
        json = JSONValue(value);  // a JSONValue, JSONObject, JSONArray or scalar
    }
    if (!json.survivesJSONText()) return std::nullopt;
    return json;
}

}  // namespace vevu
