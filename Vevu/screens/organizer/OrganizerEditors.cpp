/*
 * Supplies the function that turns a request for a sheet into the matching brain or tag editor, as
 * a child of the host. That function holds the model by reference, so the model must outlive it,
 * and gives each editor its own copy of openAddress.
 */
#include "Vevu/screens/organizer/OrganizerEditors.hpp"

#include <utility>

#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"

namespace vevu {

OrganizeSheets::SheetMaker organizerEditors(AppModel& model, OrganizerSheet::OpenAddress openAddress) {
    return [&model, openAddress = std::move(openAddress)](const OrganizeSheet& sheet, QWidget& host) -> QDialog* {
        switch (sheet.kind) {
            case OrganizeSheet::Kind::newBrain:
                return new BrainEditor(model, NewBrain{sheet.parentId}, openAddress, &host);
            // The brain or tag in the request is read only for its own kind; a new one has just an
            // optional parent.
            case OrganizeSheet::Kind::brain: return new BrainEditor(model, sheet.brain->id, openAddress, &host);
            case OrganizeSheet::Kind::newTag: return new TagEditor(model, NewTag{sheet.parentId}, openAddress, &host);
            case OrganizeSheet::Kind::tag: break;
        }
        return new TagEditor(model, sheet.tag->id, openAddress, &host);
    };
}

}  // namespace vevu
