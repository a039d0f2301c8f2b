/*
 * Merges two copies of the capture queue into one and converts the listener's state to and from
 * JSON. The merge walks the disk's list first and memory's second; that order decides both where
 * an id stands and which copy counts as the later one.
 */
#include "inlets/ListenerState.hpp"

#include <cstddef>
#include <unordered_map>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace {

// Whether a later copy of a capture replaces the one kept so far.
bool replaces(const LocalCapture& kept, const LocalCapture& newcomer) {
    if (kept.noteId) return false;
    if (newcomer.noteId) return true;
    // Neither copy has a note here. A handed-on copy stays even against a later one, so its flag
    // is not lost.
    return !kept.flushedToIngest;
}

}  // namespace

std::vector<LocalCapture> ListenerState::merge(const std::vector<LocalCapture>& memory,
                                               const std::vector<LocalCapture>& disk) {
    std::vector<LocalCapture> merged;
    merged.reserve(disk.size() + memory.size());
    // Ids are one id under canonical equivalence, as everywhere in the queue.
    std::unordered_map<std::string, std::size_t> placeOf;
    placeOf.reserve(disk.size() + memory.size());
    for (const auto* list : {&disk, &memory}) {
        for (const LocalCapture& entry : *list) {
            // The size before the push is the index a new entry will get. Disk [a, b] and memory
            // [b, c] place a at 0, b at 1 and c at 2; memory's b finds index 1 and is weighed
            // against the entry there.
            const auto [place, isNew] = placeOf.try_emplace(canonicalText(entry.id), merged.size());
            if (isNew) {
                merged.push_back(entry);
            } else if (replaces(merged[place->second], entry)) {
                // Overwritten in place, so the stored indices stay right.
                merged[place->second] = entry;
            }
        }
    }
    return merged;
}

ListenerState ListenerState::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("token"), in.required<std::vector<LocalCapture>>("queue")};
}

JSONValue ListenerState::toJSON() const { return JSONObjectBuilder(2).add("token", token).add("queue", queue).build(); }

bool operator==(const ListenerState& a, const ListenerState& b) {
    return textEqual(a.token, b.token) && a.queue == b.queue;
}

}  // namespace vevu
