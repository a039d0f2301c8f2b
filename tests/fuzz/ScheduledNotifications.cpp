// The file of notifications waiting to fall due, as an older version or a
// damaged disk may have left it. Whatever reads comes back the same after
// being written and read again, and writes the same text the second time;
// every entry read is one the centre can schedule (an identifier, a trigger
// in range); text that does not read fails with the parse or decoding error
// only.
#include <cmath>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "FuzzSupport.hpp"
#include "model/JSONErrors.hpp"
#include "reminders/PendingNotificationFile.hpp"

using namespace vevu;

namespace {

void requireSchedulable(const ScheduledNotification& entry) {
    fuzz::require(!entry.request.identifier.empty(), "an entry read has an identifier");
    fuzz::require(std::isfinite(entry.addedAtMs), "an entry read was added at a finite time");
    if (!entry.request.trigger) return;
    if (const auto* interval = std::get_if<IntervalTrigger>(&*entry.request.trigger)) {
        fuzz::require(std::isfinite(interval->seconds) && interval->seconds >= 0,
                      "an interval read is finite, not negative");
        return;
    }
    const auto& at = std::get<CalendarTrigger>(*entry.request.trigger);
    fuzz::require(at.year >= 1 && at.month >= 1 && at.month <= 12 && at.day >= 1 && at.day <= 31 && at.hour >= 0 &&
                      at.hour <= 23 && at.minute >= 0 && at.minute <= 59,
                  "a calendar trigger read is in range");
}

std::vector<ScheduledNotification> decoded(std::string_view text, bool& refused) {
    refused = false;
    try {
        return decodeScheduledNotifications(text);
    } catch (const JSONParseError&) {
    } catch (const JSONDecodeError&) {
    } catch (const std::exception&) {
        fuzz::require(false, "a file that does not read fails with the parse or decoding error only");
    }
    refused = true;
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    bool refused = false;
    const std::vector<ScheduledNotification> scheduled = decoded(fuzz::asText(data, size), refused);
    if (refused) return 0;
    for (const ScheduledNotification& entry : scheduled) requireSchedulable(entry);

    // Written by this version: no error, and read back whole.
    std::string once;
    try {
        once = encodeScheduledNotifications(scheduled);
    } catch (const std::exception&) {
        fuzz::require(false, "what was read can be written");
    }
    const std::vector<ScheduledNotification> again = decoded(once, refused);
    fuzz::require(!refused, "what this version writes reads again");
    fuzz::require(again == scheduled, "what was read reads back the same after a write");
    fuzz::require(encodeScheduledNotifications(again) == once, "a second write gives the same text");
    return 0;
}
