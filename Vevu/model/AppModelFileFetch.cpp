// Downloading the vault's own attachment files that are neither in their
// rows nor on this computer: planned per note, asked for in bounded groups
// one after another, written off the main thread, and kept only while the
// account that asked is still signed in.
#include <algorithm>
#include <memory>
#include <new>
#include <stop_token>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "platform/time/Clock.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/BlobFetch.hpp"

namespace vevu {
namespace file_fetch {

// The note's rows without ciphertext whose file is not here, in row order.
std::vector<std::string> missingOwnFiles(const VaultSnapshot& snapshot, const std::string& noteId,
                                         const AppModel::Strings& onDevice) {
    std::vector<std::string> missing;
    if (!snapshot.attachments) return missing;
    for (const StoredAttachment& row : *snapshot.attachments) {
        if (row.data.isValid() || !textEqual(row.noteId, noteId) || onDevice.contains(row.id)) continue;
        missing.push_back(row.id);
    }
    return missing;
}

// The envelopes of attachments the snapshot still lists.
std::vector<BlobEnvelope> stillListed(std::vector<BlobEnvelope> envelopes, const VaultSnapshot& snapshot) {
    const std::vector<std::string> listed = AttachmentBlobs::ids(snapshot);
    const StringSet listedSet(listed.begin(), listed.end());
    const IdLookup lookup(listedSet);
    std::erase_if(envelopes, [&](const BlobEnvelope& blob) { return !lookup.contains(blob.attachmentId); });
    return envelopes;
}

}  // namespace file_fetch

void AppModel::fetchFiles(const std::string& noteId) {
    if (!signedIn.get() || !dek->has_value() || sharedNote(noteId)) return;
    const double now = time::truncateMs(runtime_.clock().nowMillis());
    std::vector<std::string> ids = file_fetch::missingOwnFiles(remoteSnapshot.get(), noteId, filesOnDevice.get());
    std::erase_if(ids, [&](const std::string& id) { return filesLoading->contains(id) || fileFetch->waits(id, now); });
    if (ids.empty()) return;
    FileFetchPlan plan{BlobFetch::groups(ids, AttachmentBlobs::sizes(remoteSnapshot.get()), BlobFetch::groupFiles,
                                         BlobFetch::groupBytes),
                       accountId(), ids};
    filesLoading.modify([&](Strings& loading) { loading.insert(ids.begin(), ids.end()); });
    keepFileFetch(async::TaskHandle<>(async::spawn(runtime_, downloadFiles(std::move(plan)))));
}

async::Task<> AppModel::downloadFiles(FileFetchPlan plan) {
    const std::uint64_t generation = accountGeneration_;
    // Each batch takes its own ids out of filesLoading; a stop takes out
    // those of the groups not fetched. Ids of groups already fetched may
    // belong to a later download by now.
    std::size_t next = 0;
    // A cancelled task resumes on a later turn, when the model may be gone.
    const std::weak_ptr<const bool> alive = alive_;
    try {
        for (; next < plan.groups.size(); ++next) {
            if (!stillSignedInAs(plan.me, generation) || !dek->has_value()) break;
            co_await fetchFileBatch(plan.groups[next]);
        }
    } catch (const async::TaskCancelled&) {
        if (!alive.expired()) stopLoading(idsOfGroups(plan.groups, next));
        throw;
    }
    stopLoading(idsOfGroups(plan.groups, next));
}

std::vector<std::string> AppModel::idsOfGroups(const std::vector<std::vector<std::string>>& groups, std::size_t first) {
    std::vector<std::string> ids;
    for (std::size_t i = first; i < groups.size(); ++i) ids.insert(ids.end(), groups[i].begin(), groups[i].end());
    return ids;
}

async::Task<> AppModel::fetchFileBatch(std::vector<std::string> ids) {
    if (ids.empty() || !signedIn.get()) {
        stopLoading(ids);
        co_return;
    }
    const std::optional<std::string> me = accountId();
    const std::uint64_t generation = accountGeneration_;
    filesLoading.modify([&](Strings& loading) { loading.insert(ids.begin(), ids.end()); });
    auto download = [client = identity.get(), ids, sizes = AttachmentBlobs::sizes(remoteSnapshot.get())](
                        std::stop_token stop) { return client->fetchBlobs(ids, sizes, std::move(stop)); };
    std::vector<BlobEnvelope> envelopes;
    bool requestFailed = false;
    const std::weak_ptr<const bool> alive = alive_;
    try {
        envelopes = co_await async::offMain(download);
    } catch (const async::TaskCancelled&) {
        if (!alive.expired()) stopLoading(ids);
        throw;
    } catch (const std::bad_alloc&) {
        stopLoading(ids);
        throw;
    } catch (...) {
        requestFailed = true;  // recorded as a failed request below; nothing is shown
    }
    // An attachment deleted while its file came is not written.
    envelopes = file_fetch::stillListed(std::move(envelopes), remoteSnapshot.get());
    StringSet asked(ids.begin(), ids.end());
    const std::vector<std::string> written = co_await writeDownloaded(std::move(envelopes), std::move(asked), files);
    stopLoading(ids);
    if (!stillSignedInAs(me, generation)) {
        // The files belong to the account that asked: another one never
        // sees them, and a later sign-in of the same one fetches again.
        fileTurns.inTurn([&] {
            for (const std::string& id : written) files.remove(id);
        });
        co_return;
    }
    filesOnDevice.modify([&](Strings& onDevice) { onDevice.insert(written.begin(), written.end()); });
    const double now = time::truncateMs(runtime_.clock().nowMillis());
    fileFetch.modify([&](BlobFetchBackoff& backoff) {
        backoff.record(ids, StringSet(written.begin(), written.end()), now, requestFailed);
    });
    if (written.empty()) co_return;
    std::function<async::Task<>()> finish = [this, written, me, generation]() -> async::Task<> {
        if (stillSignedInAs(me, generation)) co_await finishFileFetch(written);
    };
    co_await serialVaultWrite<void>(std::move(finish));
}

std::vector<std::string> AppModel::writeFetchedFile(const std::vector<BlobEnvelope>& envelopes,
                                                    const AttachmentFileStore& store) {
    std::vector<std::string> written;
    for (const BlobEnvelope& blob : envelopes) {
        if (store.write(blob.envelope, blob.attachmentId)) written.push_back(blob.attachmentId);
    }
    return written;
}

async::Task<> AppModel::finishFileFetch(std::vector<std::string> written) {
    recordSync.modify([&](RecordSyncState& state) { state.serverBlobIds.insert(written.begin(), written.end()); });
    persistVault();
    co_return;
}

async::Task<std::vector<std::string>> AppModel::writeDownloaded(std::vector<BlobEnvelope> envelopes, StringSet ids,
                                                                AttachmentFileStore store) {
    if (envelopes.empty()) co_return std::vector<std::string>{};
    // The turn is taken here, where the write is issued; the write runs in a
    // task of its own, so that a stop of the download waits for it instead of
    // leaving files behind that nobody lists.
    auto turn = std::make_shared<FileTurns::Turn>(fileTurns.take());
    auto write = [turn, envelopes = std::move(envelopes), ids = std::move(ids), store = std::move(store)]() mutable {
        turn->wait();
        std::vector<std::string> written = storeAttachmentFiles(envelopes, ids, store);
        turn.reset();  // the next turn goes on now, not when the pool lets go of this work
        return written;
    };
    auto writing = [write = std::move(write)]() mutable -> async::Task<std::vector<std::string>> {
        co_return co_await async::offMain(write);
    };
    const async::TaskHandle<std::vector<std::string>> handle = async::spawn(runtime_, std::move(writing));
    co_return co_await handle;
}

bool AppModel::stillSignedInAs(const std::optional<std::string>& me, std::uint64_t generation) const {
    return signedIn.get() && accountGeneration_ == generation && accountId() == me;
}

void AppModel::stopLoading(const std::vector<std::string>& ids) {
    if (std::none_of(ids.begin(), ids.end(), [&](const std::string& id) { return filesLoading->contains(id); })) return;
    filesLoading.modify([&](Strings& loading) {
        for (const std::string& id : ids) loading.erase(id);
    });
}

void AppModel::keepFileFetch(async::TaskHandle<> task) {
    std::erase_if(fileFetchTasks_, [](const async::TaskHandle<>& running) { return running.done(); });
    fileFetchTasks_.push_back(std::move(task));
    if (fileFetchWatched_) return;
    fileFetchWatched_ = true;
    // The model owns both fields: the observers live as long as it does.
    (void)dek.observe([this](const std::optional<crypto::SymmetricKey>& key) {
        if (!key) stopFileFetches();
    });
    (void)signedIn.observe([this](bool in) {
        if (!in) stopFileFetches();
    });
}

void AppModel::stopFileFetches() {
    for (const async::TaskHandle<>& running : fileFetchTasks_) running.cancel();
    fileFetchTasks_.clear();
}

}  // namespace vevu
