// Long texts for tests, made of repeated units.
#pragma once

#include <cstddef>
#include <string>

namespace vevu::fixtures {

// The unit written `times` times over.
inline std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

}  // namespace vevu::fixtures
