// What the user gave when starting or editing an await: who or what is
// waited on, when to check on it and when it is needed by. `fields` says
// which of the values the input sets; an edit leaves the others alone.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vevu {

struct WaitOnInput {
    enum class Field { people, event, label, checkOn, neededBy };

    std::optional<std::vector<std::string>> personIds;
    std::optional<std::string> eventId;
    std::optional<std::string> waitingOnLabel;
    std::optional<double> followUpAt;  // the check-on time
    std::optional<double> dueAt;       // the needed-by time
    std::set<Field> fields;

    // Every value absent and no field set.
    WaitOnInput() = default;
    // People, event, label and check-on time; no needed-by time.
    WaitOnInput(std::optional<std::vector<std::string>> personIds, std::optional<std::string> eventId,
                std::optional<std::string> waitingOnLabel, std::optional<double> followUpAt);

    // Only the check-on time.
    [[nodiscard]] static WaitOnInput checkOn(std::optional<double> followUpAt);
    // Only the needed-by time.
    [[nodiscard]] static WaitOnInput neededBy(std::optional<double> dueAt);
    // This input with the needed-by time set as well.
    [[nodiscard]] WaitOnInput withNeededBy(std::optional<double> dueAt) const;

    [[nodiscard]] bool sets(Field field) const { return fields.count(field) > 0; }

    bool operator==(const WaitOnInput&) const = default;
};

}  // namespace vevu
