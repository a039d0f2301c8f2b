// A date or time phrase read out of a capture text.
#pragma once

#include <string>

namespace vevu {

struct ParsedWhen {
    // The instant named, ms since 1970, cut toward zero to a whole ms.
    double at = 0;
    // The text with the phrase cut out and blanks tidied; never empty (the
    // trimmed input when nothing else is left).
    std::string remainder;
    // A day was named but no time of day: `at` carries the default hour.
    bool dateOnly = false;

    // Field by field; the remainder compares by canonical equivalence.
    bool operator==(const ParsedWhen& other) const;
};

}  // namespace vevu
