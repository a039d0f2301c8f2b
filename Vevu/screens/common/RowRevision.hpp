// The pieces a screen's revision of a row is made of, for the lazy lists: a
// revision changes whenever what the row shows changes, and is cheap enough
// to work out for every row of a long list.
#pragma once

#include <cstdint>
#include <string_view>

namespace vevu {

[[nodiscard]] std::uint64_t mixRevision(std::uint64_t seed, std::uint64_t value);
[[nodiscard]] std::uint64_t textRevision(std::string_view text);

}  // namespace vevu
