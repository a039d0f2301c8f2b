#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vevu {

// One level of a list path: a bullet list, or an ordered list with the
// number its first item shows.
class RichListKind {
public:
    [[nodiscard]] static constexpr RichListKind bullet() { return RichListKind(false, 0); }
    [[nodiscard]] static constexpr RichListKind ordered(std::int64_t start) { return RichListKind(true, start); }

    [[nodiscard]] constexpr bool isOrdered() const { return ordered_; }
    // The start of an ordered level; 0 for a bullet level.
    [[nodiscard]] constexpr std::int64_t start() const { return start_; }

    // Same kind, and for ordered levels the same start.
    friend constexpr bool operator==(const RichListKind&, const RichListKind&) = default;

private:
    constexpr RichListKind(bool ordered, std::int64_t start) : ordered_(ordered), start_(start) {}

    bool ordered_;
    std::int64_t start_;
};

}  // namespace vevu

template <>
struct std::hash<vevu::RichListKind> {
    [[nodiscard]] std::size_t operator()(const vevu::RichListKind& kind) const noexcept {
        return kind.isOrdered() ? std::hash<std::int64_t>{}(kind.start()) * 31 + 1 : 0;
    }
};
