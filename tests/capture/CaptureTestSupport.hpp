// Shared helpers for the capture tests: long texts made of repeated units,
// and readable printing of results.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "capture/ParsedCapture.hpp"
#include "capture/ParsedWhen.hpp"

namespace vevu::capture_test {

// The unit written `times` times over.
inline std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

}  // namespace vevu::capture_test

namespace vevu {

inline void PrintTo(const ParsedCapture& p, std::ostream* os) {
    *os << "{text=\"" << p.text << "\" tags=[";
    for (const auto& t : p.tagNames) *os << t << ",";
    *os << "] people=[";
    for (const auto& n : p.personNames) *os << n << ",";
    *os << "] brain=" << (p.brainName ? *p.brainName : std::string("-"));
    *os << " datedAt=" << (p.datedAt ? std::to_string(static_cast<long long>(*p.datedAt)) : std::string("-"));
    *os << " todo=" << p.explicitTodo << " await=" << (p.explicitAwait ? std::string(rawValue(*p.explicitAwait)) : "-");
    *os << " recurrence=" << static_cast<int>(p.recurrence) << "}";
}

inline void PrintTo(const ParsedWhen& w, std::ostream* os) {
    *os << "{at=" << static_cast<long long>(w.at) << " remainder=\"" << w.remainder << "\" dateOnly=" << w.dateOnly
        << "}";
}

}  // namespace vevu
