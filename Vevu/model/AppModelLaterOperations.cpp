// Operations that the write pipeline, the record sync round, the launch and
// the lock call, of parts of the model built elsewhere. Each does nothing
// until its part is built.
#include "Vevu/model/AppModel.hpp"

namespace vevu {

// Built with voice recording; does nothing until then.
void AppModel::stopRecording(bool /*keep*/) {}

// Built with voice recording; does nothing until then.
void AppModel::discardRecording() {}

// Built with the cloud refresh; does nothing until then.
async::Task<> AppModel::cloudRefreshCycle() { co_return; }

// Built with the ingest mailbox; does nothing until then.
async::Task<> AppModel::checkWaitingCaptures() { co_return; }

}  // namespace vevu
