/*
 * Builds the shapes' inputs from whole units or words, stopping at the first that reaches the
 * size, so a result may run slightly over but never ends in a cut one.
 */
#include "Scaling.hpp"

namespace vevu::scaling {

std::string repeated(std::string_view unit, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + unit.size());
    do {
        text += unit;
    } while (text.size() < bytes);
    return text;
}

std::string framed(std::string_view head, std::string_view unit, std::size_t bytes, std::string_view tail) {
    std::string text(head);
    // The sizes are unsigned, so the subtraction would wrap to a huge count when head and tail
    // alone fill `bytes`; asking for 1 gives a single unit instead.
    text += repeated(unit, bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 1);
    text += tail;
    return text;
}

std::string numbered(std::string_view lead, std::string_view stem, std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += lead;
        text += stem;
        text += std::to_string(i);
        text += ' ';
    }
    return text;
}

}  // namespace vevu::scaling
