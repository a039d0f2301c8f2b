/*
 * Awaits the model's edit, then leaves a person's page if that person was among those deleted.
 */
#include "Vevu/screens/people/PeopleDeletion.hpp"

#include <algorithm>
#include <utility>

namespace vevu {

async::Task<std::optional<std::string>> deletePeople(AppModel& model, std::vector<std::string> ids) {
    AppModel::OrganizeEdit edit = AppModel::deletePeopleEdit(ids);
    std::optional<std::string> failure = co_await model.editPeople(std::move(edit));
    // Read after the await, so it is the page shown now; `ids` is a by-value parameter and
    // survives the suspension.
    const WindowSection& section = model.windowSection.get();
    if (!failure && section.kind == WindowSection::Kind::person && std::ranges::find(ids, section.id) != ids.end()) {
        model.setWindowSection(WindowSection::of(WindowSection::Kind::people));
    }
    co_return failure;
}

}  // namespace vevu
