/*
 * Decides after each page whether to read on; with pageLimit_ 3, the third call refuses.
 */
#include "identity/LogPageTrail.hpp"

#include <functional>

namespace vevu {

bool LogPageTrail::follows(std::string_view cursor) {
    ++pagesRead_;
    if (pagesRead_ >= pageLimit_) return false;
    return cursorsSeen_.insert(std::hash<std::string_view>{}(cursor)).second;
}

}  // namespace vevu
