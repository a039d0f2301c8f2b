/*
 * Builds await inputs in which each value stored is paired with its mark in `fields`. The mark is
 * kept apart from the value, so a value that is marked but absent can be told from one that was
 * not given.
 */
#include "planning/WaitOnInput.hpp"

#include <utility>

namespace vevu {

// All four fields are marked even when an argument is nullopt.
WaitOnInput::WaitOnInput(std::optional<std::vector<std::string>> personIds_, std::optional<std::string> eventId_,
                         std::optional<std::string> waitingOnLabel_, std::optional<double> followUpAt_)
    : personIds(std::move(personIds_)),
      eventId(std::move(eventId_)),
      waitingOnLabel(std::move(waitingOnLabel_)),
      followUpAt(followUpAt_),
      fields{Field::people, Field::event, Field::label, Field::checkOn} {}

WaitOnInput WaitOnInput::checkOn(std::optional<double> followUpAt) {
    WaitOnInput input;
    input.followUpAt = followUpAt;
    input.fields = {Field::checkOn};
    return input;
}

WaitOnInput WaitOnInput::neededBy(std::optional<double> dueAt) { return WaitOnInput().withNeededBy(dueAt); }

// Works on a copy, so checkOn(5).withNeededBy(9) marks both times and the input it was called on
// is unchanged.
WaitOnInput WaitOnInput::withNeededBy(std::optional<double> dueAt_) const {
    WaitOnInput copy = *this;
    copy.dueAt = dueAt_;
    copy.fields.insert(Field::neededBy);
    return copy;
}

}  // namespace vevu
