// What the loopback listener keeps across launches: its bearer token and the
// captures local tools posted.
#pragma once

#include <string>
#include <vector>

#include "inlets/LocalCapture.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct ListenerState {
    std::string token;                // the bearer token: a secret, never logged
    std::vector<LocalCapture> queue;  // arrival order, one entry per id

    // One queue out of two copies of it (this process's and the file's), one
    // entry per id. Ids keep the order they were first met in: the disk's,
    // then those only memory has. Of two entries with one id, whole entries
    // are chosen, never mixed fields: a filed entry wins (the earlier one
    // when both are), then a handed-on one (the earlier when both are), and
    // otherwise the later one, so memory's unfiled copy replaces the disk's.
    // Duplicates within one list are settled by the same rules. Nothing is
    // dropped for its age or state.
    [[nodiscard]] static std::vector<LocalCapture> merge(const std::vector<LocalCapture>& memory,
                                                         const std::vector<LocalCapture>& disk);

    // "token" (a string) and "queue" (an array of captures) are required.
    // Throws JSONDecodeError.
    [[nodiscard]] static ListenerState fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const ListenerState& a, const ListenerState& b);
};

}  // namespace vevu
