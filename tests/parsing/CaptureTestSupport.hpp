// Readable printing of parse results in the capture text tests.
#pragma once

#include <ostream>
#include <string>

#include "parsing/ParsedCapture.hpp"
#include "parsing/ParsedWhen.hpp"

namespace vevu {

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParsedCapture. It is inline because several test sources include this header.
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

// The cast drops fractions of a millisecond, so two instants that differ only there fail a
// comparison yet print alike.
inline void PrintTo(const ParsedWhen& w, std::ostream* os) {
    *os << "{at=" << static_cast<long long>(w.at) << " remainder=\"" << w.remainder << "\" dateOnly=" << w.dateOnly
        << "}";
}

}  // namespace vevu
