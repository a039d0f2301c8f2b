// Writes one typed row laid over its raw row as JSON text with its keys
// sorted (as appendJSONText with sortedKeys writes the overlaid row), straight
// from the row's fields (Row::encodeFields), without building the overlaid
// row's JSON first. The members are those OverlaidRowWriter writes:
//  - each typed member: the raw value when the typed one is null or "", else
//    the typed value (equal to the raw one, or under a key the raw row lacks);
//  - the raw row's other members;
// gathered as they come (a raw value by its place, a typed value written
// into a buffer), then written in code-point order of their keys.
//
// The writer stops, and finish() says so, wherever that member list might not
// be what the overlay gives: a typed value that differs from its raw value
// (which one stands takes reading the raw row as the row type), a typed row
// whose JSON cannot be written at all (the overlay then writes the raw row),
// or a typed value nested too deep for a row inside a document's list. The
// caller then writes that row through the overlay.
//
// Raw values are written as they are: the caller checks the raw row as JSON
// text can carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/FieldText.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

class SortedRowText {
public:
    // A member under `leftOut` (or a canonically equivalent key) is never
    // written: a row is hashed without its sealed "data". The members under
    // `kept` (at most a few) can be read back with find() after finish().
    SortedRowText(std::string_view leftOut, std::vector<std::string> kept);

    // Starts a row over `raw` (nullptr for a row without one). The writer is
    // reused from row to row, so that a row costs next to no allocation.
    void start(const JSONObject* raw);

    template <class T>
    SortedRowText& add(std::string_view key, const T& value) {
        if (stopped_) return *this;
        if constexpr (fieldtext::Direct<T>) {
            addDirect(key, value);
        } else {
            addJSON(key, value);
        }
        return *this;
    }

    template <class T>
    SortedRowText& addIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) add(key, *value);
        return *this;
    }

    // Takes the raw row's remaining members. False when the writer stopped.
    [[nodiscard]] bool finish();

    // The value of a kept member of the row; nullptr when the row has none.
    [[nodiscard]] const JSONValue* find(std::string_view key) const;

    // Appends the row's JSON text, keys sorted, after finish() said true.
    // Throws JSONEncodeError for a non-finite number in a raw value.
    void write(std::string& out);

private:
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

    // One member: a raw value, or a typed value's text in text_.
    struct Member {
        const std::string* rawKey = nullptr;  // the raw row's key, else the key is in text_
        const JSONValue* raw = nullptr;       // the raw value, else the text is in text_
        std::size_t keyAt = 0, keySize = 0;
        std::size_t textAt = 0, textSize = 0;
        std::size_t kept = kNotKept;  // a typed value's slot in typedKept_
    };

    template <class T>
    void addDirect(std::string_view key, const T& value) {
        if (!fieldtext::writable(value)) return stop();
        const JSONValue* raw = takeRaw(key);
        if (leftOut(key)) return;
        if (raw && fieldtext::blank(value)) return addRaw(key, raw);
        if (raw && !fieldtext::equals(value, *raw)) return stop();
        Member& member = addTyped(key);
        appendSorted(text_, value);
        member.textSize = text_.size() - member.textAt;
        if (const std::size_t slot = keptSlot(key); slot != kNotKept) keep(member, slot, encodeJSON(value));
    }

    template <class T>
    void addJSON(std::string_view key, const T& value) {
        std::optional<JSONValue> json = encoded(value);
        if (!json) return stop();
        addEncoded(key, std::move(*json));
    }

    // encodeJSON(value), none when it throws JSONEncodeError.
    template <class T>
    [[nodiscard]] static std::optional<JSONValue> encoded(const T& value) {
        try {
            return encodeJSON(value);
        } catch (const JSONEncodeError&) {
            return std::nullopt;
        }
    }

    // A field's JSON text as the sorted writer writes encodeJSON(value).
    template <fieldtext::Direct T>
    static void appendSorted(std::string& out, const T& value) {
        if constexpr (std::same_as<T, CipherEnvelope>) {
            out += "{\"data\":";
            fieldtext::append(out, value.data);
            out += ",\"iv\":";
            fieldtext::append(out, value.iv);
            out += ",\"v\":";
            fieldtext::append(out, value.v);
            out += '}';
        } else {
            fieldtext::append(out, value);
        }
    }

    void addEncoded(std::string_view key, JSONValue json);
    void addRaw(std::string_view key, const JSONValue* raw);
    Member& addTyped(std::string_view key);
    void stop() noexcept { stopped_ = true; }
    [[nodiscard]] const JSONValue* takeRaw(std::string_view key);
    [[nodiscard]] bool leftOut(std::string_view key) const;
    [[nodiscard]] std::size_t keptSlot(std::string_view key) const;
    void keep(Member& member, std::size_t slot, JSONValue value);
    [[nodiscard]] std::string_view keyOf(const Member& member) const;

    std::string leftOut_;
    std::vector<std::string> keptKeys_;
    std::vector<JSONValue> typedKept_;  // by kept slot: the row's typed value

    const JSONObject* raw_ = nullptr;
    std::vector<std::uint8_t> taken_;  // per raw member: taken already
    std::size_t next_ = 0;             // the raw member expected next
    bool stopped_ = false;
    std::vector<Member> members_;
    std::string text_;  // typed keys and values
    std::vector<std::size_t> order_;
};

}  // namespace vevu
