// Operations that the write pipeline, the record sync round, the launch and
// the lock call, of parts of the model built elsewhere. Each does nothing
// until its part is built.
#include "Vevu/model/AppModel.hpp"

namespace vevu {

// Built with voice recording; does nothing until then.
void AppModel::stopRecording(bool /*keep*/) {}

// Built with voice recording; does nothing until then.
void AppModel::discardRecording() {}

}  // namespace vevu
