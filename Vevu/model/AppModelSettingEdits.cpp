// The settings that travel with the vault. A setter queues its edit without
// looking first: the edit decides on the snapshot of its turn, so a change
// of the same setting queued just before is never judged against the value
// stored before it.
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/edits/SettingEdits.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {
namespace {

AppModel::DecidedEdit syncedSettingEdit(const async::Runtime& runtime, SettingEdits::OnByDefault setting, bool on) {
    return [&runtime, setting, on](const VaultSnapshot& snapshot, const crypto::SymmetricKey&) {
        return SettingEdits::set(snapshot, runtime.clock().nowMillis(), setting, on);
    };
}

}  // namespace

async::Task<> AppModel::setDoneAnimation(bool on) {
    DecidedEdit edit = syncedSettingEdit(runtime_, SettingEdits::doneAnimation, on);
    co_await queueDecidedEdit(std::move(edit));
}

async::Task<> AppModel::setAutoArchiveDoneThoughts(bool on) {
    DecidedEdit edit = syncedSettingEdit(runtime_, SettingEdits::autoArchiveDoneThoughts, on);
    co_await queueDecidedEdit(std::move(edit));
}

std::optional<std::string> AppModel::preferredName() const {
    const std::optional<std::string>& stored = remoteSnapshot->settings.preferredName;
    if (!stored) return std::nullopt;
    std::string name = text::trim(*stored, text::TrimSet::spacesAndLineEnds);
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace vevu
