// The editor sheets of the organizer as the organize presenter opens them:
// a new brain or tag under the parent it names (or at the top), or the
// brain or tag being edited, under its own parent as the model holds it.
//
//   OrganizeSheets sheets(model, pane, organizerEditors(model, seams.openAddress));
#pragma once

#include "Vevu/screens/organizer/OrganizerSheet.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"

namespace vevu {

[[nodiscard]] OrganizeSheets::SheetMaker organizerEditors(AppModel& model, OrganizerSheet::OpenAddress openAddress);

}  // namespace vevu
