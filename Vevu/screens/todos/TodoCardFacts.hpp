// What a todo card shows of its todo, gathered from the model: for an own
// todo from the vault's brains, tags, checklists and thoughts; for a shared
// brain's todo from that brain's own (its root brain standing in for a
// missing one). And the words assistive technology reads for a card.
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "kit/CardClock.hpp"
#include "kit/TodoCardContent.hpp"
#include "shared/SharedBrainContents.hpp"

namespace vevu {

[[nodiscard]] TodoCardValues ownTodoCardValues(const AppModel& model, const Todo& todo,
                                               std::optional<std::string> reason);
[[nodiscard]] TodoCardValues sharedTodoCardValues(const AppModel& model, const SharedBrainContents& brain,
                                                  const Todo& todo);

// The title, then the status line, the brain, the sub-item progress, the
// thought and the tags, as far as the card shows them.
[[nodiscard]] QString spokenTodoLabel(const TodoCardValues& values, const CardMoment& moment);

}  // namespace vevu
