// Opening the catalog from the sealed snapshot.
#include "Vevu/model/AppModel.hpp"

namespace vevu {

// Built with catalog loading; does nothing until then.
void AppModel::loadCatalog() {}

// Built with the local reminder plan; does nothing until then.
void AppModel::syncLocalReminders() {}

}  // namespace vevu
