// Operations that the write pipeline, the record sync round, the launch and
// the lock call, of parts of the model built elsewhere. Each does nothing
// until its part is built.
#include "Vevu/model/AppModel.hpp"

namespace vevu {

// Built with voice recording; does nothing until then.
void AppModel::stopRecording(bool /*keep*/) {}

// Built with voice recording; does nothing until then.
void AppModel::discardRecording() {}

// Built with the shared brains' polling; no todo is shared until then.
std::optional<std::string> AppModel::sharedBrainId(const std::string& /*todoId*/) const { return std::nullopt; }

// Built with the shared todo push; does nothing until then.
async::Task<> AppModel::setSharedTodoDone(std::string /*id*/, bool /*done*/) { co_return; }

// Built with the attachment file fetch; does nothing until then.
async::Task<> AppModel::fetchFileBatch(std::vector<std::string> /*ids*/) { co_return; }

// Built with the shared-brain files; none is at hand until then.
std::optional<IncomingAttachment> AppModel::loadSharedAttachment(const StoredAttachment& /*attachment*/) {
    return std::nullopt;
}

}  // namespace vevu
