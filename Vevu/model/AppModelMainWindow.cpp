/*
 * Passes the request on to windows_, doing nothing while that is null.
 */
#include "Vevu/model/AppModel.hpp"

namespace vevu {

void AppModel::showMainWindow() {
    if (windows_ != nullptr) windows_->showMain();
}

}  // namespace vevu
