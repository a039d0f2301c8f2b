/*
 * Cuts the input from the front of one shrinking span, so each choice depends on what earlier
 * calls consumed, and turns a failed check into an abort.
 */
#include "FuzzSupport.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/PinnedEnvironment.hpp"

namespace vevu::fuzz {

void pinEnvironment() {
    static const bool pinned = [] {
        fixtures::pinZoneAndLocale();
        return true;
    }();
    (void)pinned;
}

void require(bool condition, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz oracle failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

std::uint8_t ByteReader::byte() {
    if (bytes_.empty()) return 0;
    const std::uint8_t value = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return value;
}

std::size_t ByteReader::below(std::size_t bound) {
    // Bytes 1 and 1 make 257, which a bound of 200 reduces to 57.
    const std::size_t value = (static_cast<std::size_t>(byte()) << 8) | byte();
    return value % bound;
}

std::string ByteReader::text(std::size_t maxLength) {
    // A braced list evaluates left to right, so the size is taken after below consumes its bytes:
    // with 5 left, at most 3 are copied.
    const std::size_t length = std::min({below(maxLength + 1), bytes_.size()});
    std::string out(reinterpret_cast<const char*>(bytes_.data()), length);
    bytes_ = bytes_.subspan(length);
    return out;
}

std::string ByteReader::rest() {
    std::string out(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    bytes_ = {};
    return out;
}

}  // namespace vevu::fuzz
