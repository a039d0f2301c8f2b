// Shared helpers for the capture tests: expected instants written as a local
// wall time with its UTC offset, worked out without the calendar under test,
// and readable printing of results.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "capture/ParsedCapture.hpp"
#include "capture/ParsedWhen.hpp"

namespace vevu::capture_test {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Milliseconds since 1970 of a local wall time at the given UTC offset in
// hours (New York is -5 in winter and -4 in summer).
constexpr double localMs(int year, int month, int day, int hour, int minute, int utcOffsetHours, int second = 0) {
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t seconds = days * 86400 + (hour - utcOffsetHours) * 3600 + minute * 60 + second;
    return static_cast<double>(seconds) * 1000.0;
}

static_assert(localMs(1970, 1, 1, 0, 0, 0) == 0);
static_assert(localMs(2025, 6, 11, 10, 0, -4) == 1749650400000.0);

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
