// Capture text as typed or received from any inlet: the inline syntax, the
// marker lines and the date phrases are read in a pinned zone against a
// fixed clock; a birthday as another device stored it reads back as the same
// day. Removing the day markers leaves no day to read, setting them
// leaves exactly the day that was set, and a date phrase names a finite time.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/WhenParser.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/DayText.hpp"

using namespace vevu;

namespace {

// Wednesday 11 June 2025, 10:00:00.250 in New York.
constexpr double kNow = 1749650400250.0;

const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    if (size == 0) return 0;
    // The first byte sets the switches and the default hour; every inlet
    // hands the parser UTF-8.
    const std::uint8_t switches = data[0];
    const std::string_view text = fuzz::asText(data + 1, size - 1);
    if (!text::isValidUtf8(text)) return 0;
    const time::Calendar& calendar = newYork();
    const bool awaits = (switches & 1) != 0;
    const bool laterAwaits = (switches & 2) != 0;

    const ParsedCapture parsed = CaptureParser::parse(text, calendar, awaits, laterAwaits);
    for (const std::string& path : parsed.tagNames) {
        fuzz::require(!path.empty(), "a tag path is never empty");
    }
    (void)CaptureParser::read(text, calendar, laterAwaits);
    (void)CaptureParser::todoLines(text, calendar, awaits);
    (void)CaptureParser::awaitLines(text, calendar, awaits, laterAwaits);

    const std::string undated = CaptureParser::setDate(text, std::nullopt);
    fuzz::require(!CaptureParser::parse(undated, calendar).datedAt, "removing the day markers leaves no day");
    if (parsed.datedAt) {
        const std::string day = CaptureParser::isoDay(*parsed.datedAt, calendar);
        fuzz::require(CaptureParser::parseIsoDay(day, calendar) == parsed.datedAt, "a day read back is the same day");
        const std::string redated = CaptureParser::setDate(text, "2024-02-29");
        fuzz::require(
            CaptureParser::parse(redated, calendar).datedAt == CaptureParser::parseIsoDay("2024-02-29", calendar),
            "setting the day markers gives the day set");
    }

    // A birthday as another device stored it: a day that reads writes a text
    // that reads as the same day.
    if (const std::optional<time::CalendarDay> day = time::readDayText(text)) {
        fuzz::require(time::readDayText(time::dayText(*day)) == day, "a birthday read back is the same day");
    }

    const int hour = static_cast<int>(switches >> 2) - 8;
    if (const std::optional<ParsedWhen> when = WhenParser::parse(text, kNow, hour, calendar)) {
        fuzz::require(std::isfinite(when->at), "a date phrase names a finite time");
    }
    return 0;
}
