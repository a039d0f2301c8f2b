// A setting that holds one of a fixed set of choices but is shared with
// other clients that may know more choices. A text this build does not know
// reads as the fallback choice and is kept beside it, so writing the
// settings back hands the other client its own text again, for as long as
// the user leaves the setting alone here.
//
//     settings.feedView = FeedView::columns;   // a new value drops the kept text
//     settings.feedView = FeedView::stream;    // the value it already has keeps it
//     if (settings.feedView == FeedView::stream) ...
#pragma once

#include <optional>
#include <string>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

// What a choice type tells PreservedChoice; specialised next to each type:
//     static std::optional<Choice> fromRawValue(std::string_view);
//     static constexpr Choice fallback;   // what an unknown text reads as
// JSONCoding<Choice> reads (never failing) and writes the choice.
template <class Choice>
struct ChoiceTraits;

template <class Choice>
class PreservedChoice {
public:
    PreservedChoice() = default;
    PreservedChoice(std::nullopt_t) noexcept {}
    PreservedChoice(Choice choice) noexcept : value_(choice) {}
    PreservedChoice(std::optional<Choice> choice) noexcept : value_(choice) {}

    // Assigning a choice: a value other than the current one (absent counts
    // as a value) drops the kept text; the value it already has keeps it.
    // Assigning another PreservedChoice copies it whole, kept text included.
    PreservedChoice& operator=(std::optional<Choice> choice) noexcept {
        if (choice != value_) keptText_.reset();
        value_ = choice;
        return *this;
    }
    PreservedChoice& operator=(Choice choice) noexcept { return *this = std::optional<Choice>(choice); }
    PreservedChoice& operator=(std::nullopt_t) noexcept { return *this = std::optional<Choice>(); }

    [[nodiscard]] const std::optional<Choice>& value() const noexcept { return value_; }
    operator const std::optional<Choice>&() const noexcept { return value_; }
    [[nodiscard]] bool has_value() const noexcept { return value_.has_value(); }
    [[nodiscard]] explicit operator bool() const noexcept { return value_.has_value(); }
    // The choice; the setting must be present.
    [[nodiscard]] Choice operator*() const noexcept { return *value_; }
    [[nodiscard]] Choice value_or(Choice otherwise) const noexcept { return value_.value_or(otherwise); }

    // The text that was read and is none of the choices' raw values.
    [[nodiscard]] const std::optional<std::string>& keptText() const noexcept { return keptText_; }

    // Reads the value present under the setting's key: any value gives a
    // choice (the fallback when it is not a known raw value), null included;
    // a text that is not a raw value is kept. Never fails.
    [[nodiscard]] static PreservedChoice fromJSON(const JSONValue& json) {
        PreservedChoice read(decodeJSON<Choice>(json));
        if (const std::string* text = json.stringValue(); text && !ChoiceTraits<Choice>::fromRawValue(*text)) {
            read.keptText_ = *text;
        }
        return read;
    }

    // What is written under the key: the kept text while the choice is still
    // the fallback it was read as, else the choice's raw value; nothing when
    // absent.
    [[nodiscard]] std::optional<JSONValue> toJSON() const {
        if (keptText_ && value_ == ChoiceTraits<Choice>::fallback) return JSONValue(*keptText_);
        if (value_) return encodeJSON(*value_);
        return std::nullopt;
    }

    // The choice and the kept text (canonical equivalence).
    friend bool operator==(const PreservedChoice& a, const PreservedChoice& b) {
        return a.value_ == b.value_ && textEqual(a.keptText_, b.keptText_);
    }
    // Compare the choice only.
    friend bool operator==(const PreservedChoice& a, const std::optional<Choice>& b) { return a.value_ == b; }
    friend bool operator==(const PreservedChoice& a, Choice b) { return a.value_ == b; }
    friend bool operator==(const PreservedChoice& a, std::nullopt_t) { return !a.value_; }

private:
    std::optional<Choice> value_;
    std::optional<std::string> keptText_;
};

}  // namespace vevu
