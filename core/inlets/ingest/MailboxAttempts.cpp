/*
 * Counts filing failures per mailbox item and keeps the table as one settings value. A table is
 * loaded, asked and updated in memory, then written back; changes made after load() are lost
 * unless save() follows.
 */
#include "inlets/ingest/MailboxAttempts.hpp"

#include <algorithm>
#include <limits>

#include "identity/ServiceHosts.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

bool MailboxAttempts::shouldTry(const std::string& id) const {
    const auto found = counts.find(id);
    return found == counts.end() || found->second < limit;
}

bool MailboxAttempts::failed(const std::string& id) {
    // A new id is inserted with count 0, so its first failure makes it 1.
    std::int64_t& count = counts[id];
    // A stored count can be anything a damaged file held; it never wraps.
    if (count < std::numeric_limits<std::int64_t>::max()) ++count;
    // Equality rather than "at least" makes the answer true only once: the step from 4 to 5
    // reports true, the step from 5 to 6 false.
    return count == limit;
}

void MailboxAttempts::sealed(const std::string& id) { counts.erase(id); }

void MailboxAttempts::keepOnly(const std::set<std::string>& ids) {
    std::erase_if(counts, [&ids](const auto& entry) { return !ids.contains(entry.first); });
}

// Counts past the limit are included, unlike in failed(), because an item stays given up on after
// the failure that reached it.
std::int64_t MailboxAttempts::stuck() const {
    return std::ranges::count_if(counts, [](const auto& entry) { return entry.second >= limit; });
}

std::string MailboxAttempts::notice(std::int64_t count, std::string_view device) {
    // Only exactly 1 takes the singular wording; 0 would read "0 messages".
    const bool one = count == 1;
    std::string text = one ? std::string("1 message sent to Vevu") : std::to_string(count) + " messages sent to Vevu";
    text += " could not be added on this ";
    text += device;
    text += ". Open ";
    text += hosts::publicWebHost;
    text += " to add ";
    text += one ? "it" : "them";
    text += ".";
    return text;
}

MailboxAttempts MailboxAttempts::load(const SettingsStore& settings) {
    return settings.get<MailboxAttempts>(settingsKey).value_or(MailboxAttempts{});
}

void MailboxAttempts::save(SettingsStore& settings) const {
    // Once the last entry is erased, the key goes too, and load() then starts from an empty table.
    if (counts.empty()) {
        settings.remove(settingsKey);
    } else {
        settings.set(settingsKey, *this);
    }
}

MailboxAttempts MailboxAttempts::fromJSON(const JSONValue& json) {
    return {JSONObjectReader(json).required<std::map<std::string, std::int64_t>>("counts")};
}

JSONValue MailboxAttempts::toJSON() const { return JSONObjectBuilder(1).add("counts", counts).build(); }

}  // namespace vevu
