// Saving the local vault record.
#include "Vevu/model/AppModel.hpp"

namespace vevu {

// Built with the local vault save; does nothing until then.
void AppModel::persistVault() {}

}  // namespace vevu
