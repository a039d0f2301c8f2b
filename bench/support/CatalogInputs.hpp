// What the app hands the catalog of a large vault: nested brains and tags,
// people, and a year of calendar events around a fixed day, some of them
// today with sealed titles. Seeded, so every run builds the same vault.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/JSONValue.hpp"
#include "model/Tag.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::bench {

// The parts depend on each other: sealed event titles open with `dataKey`, the events are laid out
// around `now`, and `deletedEventIds` names events that are still present in `events`.
struct CatalogInputs {
    std::vector<Brain> brains;
    std::vector<Tag> tags;
    std::vector<MentionPerson> people;
    JSONArray events;
    std::unordered_set<std::string> deletedEventIds;
    crypto::SymmetricKey dataKey{crypto::Bytes(32, 0x5a)};
    double now = 1'749'650'400'000.0;  // 11 June 2025, 10:00 in New York
    time::Calendar calendar{"America/New_York"};
};

// Every random value comes from one generator, so adding, removing or reordering a draw changes
// all that follows. A second call to make on the same object continues the sequence and gives
// other names and times.
class CatalogVault {
public:
    CatalogInputs make(std::size_t brains, std::size_t tags, std::size_t people, std::size_t events,
                       std::size_t meetingsToday) {
        CatalogInputs inputs;
        for (std::size_t i = 0; i < brains; ++i) {
            inputs.brains.push_back(Brain::personal("brain-" + std::to_string(i), name(), "#6B756E", std::nullopt,
                                                    parentOf(i, "brain-"), 0));
        }
        for (std::size_t i = 0; i < tags; ++i) {
            inputs.tags.push_back(
                Tag{"tag-" + std::to_string(i), name(), parentOf(i, "tag-"), std::nullopt, std::nullopt});
        }
        for (std::size_t i = 0; i < people; ++i) {
            inputs.people.push_back({"person-" + std::to_string(i), name() + " " + name()});
        }
        // `now` is 10:00 in the calendar's zone, so ten hours back is that day's midnight.
        // Changing `now` means changing this offset as well.
        const double dayStart = inputs.now - 10 * 3'600'000.0;
        for (std::size_t i = 0; i < events; ++i) {
            // The first `meetingsToday` events start at any millisecond of the day. The others
            // start 2 to 361 days before or after `now`, so none of them can fall on today.
            const bool today = i < meetingsToday;
            const double start = today ? dayStart + static_cast<double>(random_() % 86'400'000)
                                       : inputs.now + 86'400'000.0 * (2 + static_cast<double>(random_() % 360)) *
                                                          (random_() % 2 ? 1 : -1);
            JSONObject event;
            event.append("id", "event-" + std::to_string(i));
            event.append("startAt", start);
            event.append("endAt", start + 1'800'000.0);
            event.append("allDay", false);
            // Odd events get a sealed title and even ones a plain title, so today's meetings hold
            // both kinds once there are two.
            if (i % 2) {
                event.append("title", Vault::encrypt(name() + " sync", inputs.dataKey).toJSON());
            } else {
                event.append("title", name() + " review");
            }
            inputs.events.push_back(std::move(event));
            // Marks events 0, 97, 194 and so on as deleted; event 0 is one of today's whenever
            // there are any.
            if (i % 97 == 0) inputs.deletedEventIds.insert("event-" + std::to_string(i));
        }
        return inputs;
    }

private:
    // A third of the rows at the top, a third one level down, a third two.
    std::optional<std::string> parentOf(std::size_t i, const std::string& prefix) {
        // Rows go in threes: row 3 is at the top, row 4 has parent 3 and row 5 has parent 4. Rows
        // 0 to 2 all stay at the top. A parent's index is always lower than its child's, so no
        // cycle can arise.
        if (i < 3 || i % 3 == 0) return std::nullopt;
        const std::size_t parent = i % 3 == 1 ? (i / 3) * 3 : (i / 3) * 3 + 1;
        return prefix + std::to_string(parent);
    }

    std::string name() {
        static const char* const syllables[] = {"al", "be", "ca", "dé", "el", "fo", "gu", "hä", "in", "jo",
                                                "ka", "lu", "mi", "nø", "or", "pa", "qu", "ré", "so", "ti"};
        std::string text;
        const std::size_t count = 2 + random_() % 3;
        // The 20 must match the number of syllables above.
        for (std::size_t i = 0; i < count; ++i) text += syllables[random_() % 20];
        // Taking 32 off makes an ASCII lowercase letter a capital. Each syllable starts with such
        // a letter, its accented one coming second, so this never breaks a UTF-8 sequence.
        if (random_() % 4 == 0) text[0] = static_cast<char>(text[0] - 32);
        return text;
    }

    std::mt19937_64 random_{20250611};
};

}  // namespace vevu::bench
