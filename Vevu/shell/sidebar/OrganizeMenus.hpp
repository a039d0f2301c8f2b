// The context menus of the sidebar's brain and tag rows: edit, nest a new
// one inside, make a brain the default, remove; for an item of a shared
// brain only the web page where sharing is managed. The items set what the
// organizer shows (through `edit` and `remove`) or, for Make Default, call
// the model.
#pragma once

#include <functional>
#include <string>

#include "Vevu/shell/sidebar/OrganizeState.hpp"

class QMenu;

namespace vevu {

class AppModel;

struct OrganizeRequests {
    std::function<void(OrganizeSheet)> edit;
    std::function<void(OrganizeRemoval)> remove;
    // Hands the web page to the browser; none: the model's shell does.
    std::function<bool(const std::string& address)> openAddress = {};
};

void fillBrainMenu(QMenu& menu, AppModel& model, const Brain& brain, const OrganizeRequests& requests);
void fillTagMenu(QMenu& menu, AppModel& model, const Tag& tag, const OrganizeRequests& requests);

}  // namespace vevu
