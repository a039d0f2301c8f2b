// Opening a thought's files in other applications and playing its
// recordings: the sealed bytes found in a shared brain, in the row, in the
// file here or after one download, opened with the key, and handed over as
// a clear copy in "Opened files" or to the player.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/AttachmentPlayer.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "crypto/Seal.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/JSONErrors.hpp"
#include "model/NumberConversion.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"
#include "storage/AttachmentFiles.hpp"

namespace vevu {
namespace attachment_opening {

// Starts the work as a task of its own that does nothing once the model is
// gone.
async::TaskHandle<> startWhileAlive(async::Runtime& runtime, std::weak_ptr<const bool> model,
                                    std::function<async::Task<>()> work) {
    auto run = [model = std::move(model), work = std::move(work)]() -> async::Task<> {
        if (!model.expired()) co_await work();
    };
    return async::spawn(runtime, std::move(run));
}

// The clear copy written into a fresh subfolder of "Opened files"; none when
// the folder is refused or the copy cannot be written.
std::optional<std::filesystem::path> writeOpenedCopy(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::optional<std::filesystem::path> folder;
    try {
        folder = openedfiles::prepare(files::runtimeFolder());
    } catch (const files::RuntimeFolderError&) {
        return std::nullopt;
    }
    if (!folder) return std::nullopt;
    try {
        return openedfiles::writeCopy(*folder, name, bytes);
    } catch (const files::FileError&) {
        return std::nullopt;
    }
}

// What the file side of an own attachment gave: whether its sealed bytes
// were at hand, and the attachment when they opened.
struct OwnAttachmentRead {
    bool filled = false;
    std::optional<IncomingAttachment> clear;
};

OwnAttachmentRead readOwnAttachment(const StoredAttachment& row, const AttachmentFileStore& files,
                                    const crypto::SymmetricKey& key) {
    const std::optional<StoredAttachment> filled = AttachmentFiles::filled(row, files);
    if (!filled) return {};
    try {
        return {true, Seal::openAttachment(*filled, key)};
    } catch (const std::exception&) {  // a row or file that does not open is as good as none
        return {true, std::nullopt};
    }
}

}  // namespace attachment_opening

using attachment_opening::startWhileAlive;

std::optional<StoredAttachment> AppModel::sharedAttachmentRow(const std::string& id) const {
    for (const SharedBrainContents& brain : sharedBrains.get()) {
        for (const StoredAttachment& row : brain.attachments) {
            if (row.id == id) return row;
        }
    }
    return std::nullopt;
}

std::optional<async::TaskHandle<>> AppModel::openAttachment(const std::string& id) {
    if (const std::optional<StoredAttachment> shared = sharedAttachmentRow(id)) {
        std::optional<IncomingAttachment> clear = loadSharedAttachment(*shared);
        if (!clear) {
            errorMessage.set(unavailableAttachmentMessage(*shared, "file"));
            return std::nullopt;
        }
        auto open = [this, clear = std::move(*clear)] { return openDecryptedFile(clear); };
        return startWhileAlive(runtime_, alive_, std::move(open));
    }
    if (filesLoading->contains(id)) {
        errorMessage.set(std::string(fileStillDownloadingText));
        return std::nullopt;
    }
    auto open = [this, id] { return openAttachmentWhenFetched(id); };
    return startWhileAlive(runtime_, alive_, std::move(open));
}

async::Task<> AppModel::openAttachmentWhenFetched(std::string id) {
    const std::uint64_t generation = accountGeneration();
    std::optional<IncomingAttachment> clear = co_await loadOwnAttachment(std::move(id));
    if (accountGeneration() != generation) co_return;  // the account's data is gone; nothing to say about it
    if (!clear) {
        errorMessage.set(std::string(fileNotHereText));
        co_return;
    }
    co_await openDecryptedFile(std::move(*clear));
}

async::Task<> AppModel::openDecryptedFile(IncomingAttachment attachment) {
    const std::string name = openedfiles::copyName(attachment.filename);
    const std::int64_t epoch = vaultKeyEpoch;
    const std::uint64_t generation = accountGeneration();
    auto write = [name, bytes = std::move(attachment.bytes)] {
        return attachment_opening::writeOpenedCopy(name, bytes);
    };
    const std::optional<std::filesystem::path> copy = co_await async::offMain(write);
    // The lock's removal of "Opened files" may have run before this copy was
    // written: a copy of a vault locked meanwhile goes at once.
    if (vaultKeyEpoch != epoch || accountGeneration() != generation) {
        if (copy) openedfiles::remove(copy->parent_path());
        co_return;
    }
    if (!copy || (shell && !shell->openFile(*copy))) {
        errorMessage.set("Could not open " + name + ".");
    }
}

std::optional<async::TaskHandle<>> AppModel::playAttachment(const std::string& id) {
    if (const std::optional<StoredAttachment> shared = sharedAttachmentRow(id)) {
        if (const std::optional<IncomingAttachment> clear = loadSharedAttachment(*shared)) {
            playDecryptedRecording(*clear);
        } else {
            errorMessage.set(unavailableAttachmentMessage(*shared, "recording"));
        }
        return std::nullopt;
    }
    if (filesLoading->contains(id)) {
        errorMessage.set(std::string(recordingStillDownloadingText));
        return std::nullopt;
    }
    auto play = [this, id] { return playRecordingWhenFetched(id); };
    return startWhileAlive(runtime_, alive_, std::move(play));
}

async::Task<> AppModel::playRecordingWhenFetched(std::string id) {
    const std::uint64_t generation = accountGeneration();
    const std::optional<IncomingAttachment> clear = co_await loadOwnAttachment(std::move(id));
    if (accountGeneration() != generation) co_return;
    if (!clear) {
        errorMessage.set(std::string(recordingNotHereText));
        co_return;
    }
    playDecryptedRecording(*clear);
}

void AppModel::playDecryptedRecording(const IncomingAttachment& recording) {
    try {
        if (!player) throw AttachmentPlayerError("no player");
        player->play(recording.bytes, recording.filename);
    } catch (const std::exception&) {  // whatever the player's failure, the recording did not play
        errorMessage.set(std::string(couldNotPlayText));
    }
}

async::Task<std::optional<IncomingAttachment>> AppModel::loadOwnAttachment(std::string id) {
    if (!dek.get() || !remoteSnapshot->attachments) co_return std::nullopt;
    std::optional<StoredAttachment> row;
    for (const StoredAttachment& candidate : *remoteSnapshot->attachments) {
        if (candidate.id == id) {
            row = candidate;
            break;
        }
    }
    if (!row) co_return std::nullopt;
    const std::uint64_t generation = accountGeneration();
    if (!row->data.isValid() && !filesOnDevice->contains(id) && !filesLoading->contains(id)) {
        std::vector<std::string> batch{id};
        co_await fetchFileBatch(std::move(batch));
    }
    // The vault may have been locked, or the account changed, meanwhile.
    const std::optional<crypto::SymmetricKey> key = dek.get();
    if (!key || accountGeneration() != generation) co_return std::nullopt;
    const std::int64_t epoch = vaultKeyEpoch;
    auto read = [row = *row, files = files, key = *key] {
        return attachment_opening::readOwnAttachment(row, files, key);
    };
    attachment_opening::OwnAttachmentRead got = co_await async::offMain(read);
    if (vaultKeyEpoch != epoch || accountGeneration() != generation) co_return std::nullopt;
    if (!got.filled && filesOnDevice->contains(id) && recordSync->serverBlobIds.contains(id)) {
        // Unusable here although the service has it: the next fetch
        // downloads it again.
        fileTurns.inTurn([&] { files.remove(id); });
        filesOnDevice.modify([&](Strings& ids) { ids.erase(id); });
    }
    co_return std::move(got.clear);
}

std::optional<std::string> AppModel::decryptSealedText(const JSONValue& sealed, const crypto::SymmetricKey& key) {
    try {
        return Vault::tryDecryptString(CipherEnvelope::fromJSON(sealed), key);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> AppModel::wholeNumber(const JSONValue* value) {
    if (!value) return std::nullopt;
    const std::optional<double> number = value->numberValue();
    if (!number) return std::nullopt;
    return int64TowardZero(*number);
}

}  // namespace vevu
