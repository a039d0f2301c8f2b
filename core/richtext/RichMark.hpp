#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "richtext/AttributeKey.hpp"

namespace vevu {

// An inline mark the editor models, each carried by its own flag attribute.
// Usable like an enumeration (`RichMark::bold`, a switch, ==, <) with the
// operations of its raw value.
class RichMark {
public:
    enum Value : unsigned char { bold, italic, underline, strike, code };

    constexpr RichMark(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Every mark, in this order: bold, italic, underline, strike, code.
    static const std::array<RichMark, 5> allCases;

    // "bold", "italic", "underline", "strike", "code": the mark types of the
    // document tree.
    [[nodiscard]] std::string_view rawValue() const;
    // Only an exact match gives a mark.
    [[nodiscard]] static std::optional<RichMark> fromRawValue(std::string_view raw);
    // The flag attribute that carries the mark.
    [[nodiscard]] AttributeKey key() const;

private:
    Value value_;
};

}  // namespace vevu

template <>
struct std::hash<vevu::RichMark> {
    [[nodiscard]] std::size_t operator()(vevu::RichMark mark) const noexcept {
        return static_cast<std::size_t>(static_cast<vevu::RichMark::Value>(mark));
    }
};
