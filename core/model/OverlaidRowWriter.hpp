// Writes one typed row as JSON text laid over its raw row, straight from the
// row's fields (Row::encodeFields), with the bytes that writing
// overlayRow(row.toJSON(), raw) would give whenever the row agrees with its
// raw row:
//  - each typed member in the row's order: the raw value when the typed one
//    is null or "", else the typed value (equal to the raw one, or under a
//    key the raw row lacks);
//  - then the raw row's other members, in the raw row's order.
// A typed value that differs from the raw value needs the overlay's reading
// of the raw row to decide which one stands; the writer then stops, and
// finish() says so, so that the caller writes that row through the overlay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FieldText.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

inline constexpr std::size_t kNoMemberPlace = static_cast<std::size_t>(-1);

// The place of the member with the key, as JSONObject::find finds it: the
// same bytes, else a canonically equivalent spelling (keys are unique under
// canonical equivalence, so there is at most one). kNoMemberPlace when the
// object has none.
[[nodiscard]] std::size_t rawMemberPlace(const JSONObject& object, std::string_view key);
// rawMemberPlace, trying the member at `expected` first: rows this build
// wrote hold the typed members first and in the row's order, so a writer
// going through them finds the next raw member is nearly always the one.
[[nodiscard]] std::size_t rawMemberPlaceFrom(const JSONObject& object, std::size_t expected, std::string_view key);

class OverlaidRowWriter {
public:
    // `raw` may be nullptr (a row without a raw row). `scratch` is reused
    // from row to row so that a row costs no allocation.
    OverlaidRowWriter(std::string& out, const JSONObject* raw, std::vector<std::uint8_t>& scratch);

    template <class T>
    OverlaidRowWriter& add(std::string_view key, const T& value) {
        if (stopped_) return *this;
        if constexpr (fieldtext::Direct<T>) {
            addDirect(key, value);
        } else {
            addJSON(key, encodeJSON(value));
        }
        return *this;
    }

    template <class T>
    OverlaidRowWriter& addIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) add(key, *value);
        return *this;
    }

    // Writes the raw row's remaining members and closes the object. False,
    // with `out` part written, when a typed value differed from its raw value.
    [[nodiscard]] bool finish();

private:
    template <class T>
    void addDirect(std::string_view key, const T& value) {
        const JSONValue* raw = takeRaw(key);
        if (raw && fieldtext::blank(value)) return writeMember(key, *raw);
        if (raw && !fieldtext::equals(value, *raw)) {
            stopped_ = true;
            return;
        }
        openMember(key);
        fieldtext::append(out_, value);
    }

    void addJSON(std::string_view key, const JSONValue& value);
    // The raw row's value under the key (marked as written), or nullptr.
    [[nodiscard]] const JSONValue* takeRaw(std::string_view key);
    void openMember(std::string_view key);
    void writeMember(std::string_view key, const JSONValue& value);

    std::string& out_;
    const JSONObject* raw_;
    std::vector<std::uint8_t>& taken_;  // per raw member: written already
    std::size_t takenCount_ = 0;
    std::size_t next_ = 0;  // the raw member expected next
    bool first_ = true;
    bool stopped_ = false;
};

// Whether the row's JSON can be written as text: what JSONValue::from(row)
// checks, member by member, without building the row's object.
class WritableFields {
public:
    template <class T>
    WritableFields& add(std::string_view, const T& value) {
        if constexpr (fieldtext::Direct<T>) {
            writable_ = writable_ && fieldtext::writable(value);
        } else {
            writable_ = writable_ && writableMember(encodeJSON(value));
        }
        return *this;
    }

    template <class T>
    WritableFields& addIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) add(key, *value);
        return *this;
    }

    [[nodiscard]] bool writable() const noexcept { return writable_; }

private:
    // A member value nests one level inside its row.
    [[nodiscard]] static bool writableMember(const JSONValue& value);

    bool writable_ = true;
};

// The JSON of one member of a record (by its key), without building the
// others; absent when the record does not write that key.
class FieldCapture {
public:
    explicit FieldCapture(std::string_view key) : key_(key) {}

    template <class T>
    FieldCapture& add(std::string_view key, const T& value) {
        if (!value_ && key == key_) value_ = encodeJSON(value);
        return *this;
    }

    template <class T>
    FieldCapture& addIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) add(key, *value);
        return *this;
    }

    [[nodiscard]] const std::optional<JSONValue>& value() const noexcept { return value_; }

private:
    std::string_view key_;
    std::optional<JSONValue> value_;
};

// Whether JSONValue::from(row) gives a value.
template <class Row>
[[nodiscard]] bool rowWritable(const Row& row) {
    WritableFields fields;
    try {
        row.encodeFields(fields);
    } catch (const JSONEncodeError&) {
        return false;  // a member that cannot be made, as from() drops it
    }
    return fields.writable();
}

}  // namespace vevu
