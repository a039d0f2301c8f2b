/*
 * Hashes a row's texts and mixes numbers into a seed; order counts, as only the seed is shifted.
 */
#include "Vevu/screens/common/RowRevision.hpp"

#include <functional>

namespace vevu {

std::uint64_t mixRevision(std::uint64_t seed, std::uint64_t value) {
    // boost::hash_combine's mixing, widened to 64 bits.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 12U) + (seed >> 4U));
}

std::uint64_t textRevision(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace vevu
