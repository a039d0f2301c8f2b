// Operations that the write pipeline and the record sync round call, of
// parts of the model built elsewhere. Each does nothing until its part is
// built.
#include "Vevu/model/AppModel.hpp"

namespace vevu {

// Built with voice recording; does nothing until then.
void AppModel::stopRecording(bool /*keep*/) {}

// Built with the cloud refresh cycle; does nothing until then.
void AppModel::resetSyncClocks() {}

}  // namespace vevu
