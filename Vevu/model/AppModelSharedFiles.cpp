// The attachment files of shared brains: finding a shared note and its
// attachments, opening a downloaded file with the brain's key, the sentence
// for a file that cannot be opened yet, and the download of missing files
// into the brain's folder of its key epoch.
#include <algorithm>
#include <memory>
#include <new>
#include <stop_token>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "crypto/Seal.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "platform/time/Clock.hpp"
#include "shared/SharedBrainInviteCalls.hpp"
#include "shared/SharedBrains.hpp"
#include "storage/AttachmentFiles.hpp"
#include "storage/BlobFetch.hpp"

namespace vevu {
namespace shared_files {

// sharedFilesOnDevice and sharedKeys are keyed by the brain id's canonical
// form.
std::string brainKey(const std::string& brainId) { return std::string(IdKey(brainId).view()); }

// Brain ids are compared in canonical form, so two spellings of one id count as the same brain.
// Note ids in this file go through textEqual instead.
bool sameBrain(const std::string& a, const std::string& b) { return IdKey(a).view() == IdKey(b).view(); }

}  // namespace shared_files

// Searches the opened brains in list order and stops at the first one holding the note. Both parts
// of the pair are copies, so they outlive a later replacement of sharedBrains, at the price of
// copying the brain's whole contents on each call.
std::optional<std::pair<SharedBrainContents, Note>> AppModel::sharedNote(const std::string& id) const {
    for (const SharedBrainContents& brain : sharedBrains.get()) {
        const auto found = std::find_if(brain.notes.begin(), brain.notes.end(),
                                        [&](const Note& note) { return textEqual(note.id, id); });
        if (found != brain.notes.end()) return std::pair{brain, *found};
    }
    return std::nullopt;
}

// Takes the rows only from the brain in which sharedNote found the note. An unknown note and a
// note without attachments both give an empty list.
std::vector<StoredAttachment> AppModel::sharedAttachments(const std::string& noteId) const {
    const auto found = sharedNote(noteId);
    if (!found) return {};
    std::vector<StoredAttachment> rows;
    for (const StoredAttachment& row : found->first.attachments) {
        if (textEqual(row.noteId, noteId)) rows.push_back(row);
    }
    return rows;
}

std::optional<SharedBrainScope> AppModel::sharedScope(const std::string& brainId) const {
    const auto& scopes = sharedScopes.get();
    const auto found = std::find_if(scopes.begin(), scopes.end(), [&](const SharedBrainScope& scope) {
        return shared_files::sameBrain(scope.id, brainId);
    });
    if (found == scopes.end()) return std::nullopt;
    return *found;
}

// Goes from the attachment to its note, then to the brain's scope, key and folder, and gives
// nullopt as soon as one of them is absent.
std::optional<IncomingAttachment> AppModel::loadSharedAttachment(const StoredAttachment& attachment) {
    const auto found = sharedNote(attachment.noteId);
    if (!found) return std::nullopt;
    const std::optional<SharedBrainScope> scope = sharedScope(found->first.id);
    if (!scope) return std::nullopt;
    const std::string brain = shared_files::brainKey(scope->id);
    const auto key = sharedKeys->find(brain);
    // The key is looked up before the file, so an attachment of a locked brain returns here and
    // its listed file is not taken for a missing one and removed below.
    if (key == sharedKeys->end()) return std::nullopt;
    const AttachmentFileStore brainFiles = sharedBrainStore().files(*scope);
    const std::optional<StoredAttachment> filled = AttachmentFiles::filled(attachment, brainFiles);
    if (!filled) {
        const auto listed = sharedFilesOnDevice->find(brain);
        if (listed != sharedFilesOnDevice->end() && listed->second.contains(attachment.id)) {
            // Expected here but unreadable: gone, so that the next fetch asks
            // for it again.
            fileTurns.inTurn([&] { brainFiles.remove(attachment.id); });
            sharedFilesOnDevice.modify(
                [&](std::map<std::string, Strings>& byBrain) { byBrain[brain].erase(attachment.id); });
        }
        return std::nullopt;
    }
    try {
        // Running out of memory is passed on, as it says nothing about the file; other failures to
        // open become nullopt.
        return Seal::openAttachment(*filled, key->second);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::nullopt;  // sealed with another key, or damaged: the caller says it would not open
    }
}

// Answers from the sharedFilesOnDevice table without touching the disk, so the answer is as fresh
// as the last refresh, download or removal recorded there.
bool AppModel::sharedFileOnMac(const StoredAttachment& attachment) const {
    const auto found = sharedNote(attachment.noteId);
    if (!found) return false;
    const auto listed = sharedFilesOnDevice->find(shared_files::brainKey(found->first.id));
    return listed != sharedFilesOnDevice->end() && listed->second.contains(attachment.id);
}

// Works in order of certainty: a listed file is one that failed to open, an unlisted one is
// fetched, and only then is filesLoading read. With the name "photo", a fetch that starts gives
// "That photo is still downloading."
std::string AppModel::unavailableAttachmentMessage(const StoredAttachment& attachment, const std::string& name) {
    if (sharedFileOnMac(attachment)) return "That " + name + " would not open.";
    fetchSharedFiles(attachment.noteId, true);
    // fetchSharedFiles marks the ids before it returns, so a download started on the line above is
    // already visible here.
    if (filesLoading->contains(attachment.id)) return "That " + name + " is still downloading.";
    return "That " + name + std::string(notHereYetText);
}

// Narrows the note's files down to those worth asking for now, marks them as loading and starts
// one task for them. It returns without a word when the vault is locked, nobody is signed in, the
// note or its scope is unknown, or no id is left.
void AppModel::fetchSharedFiles(const std::string& noteId, bool force) {
    if (!dek->has_value() || !signedIn.get()) return;
    const auto found = sharedNote(noteId);
    if (!found) return;
    const std::optional<SharedBrainScope> scope = sharedScope(found->first.id);
    if (!scope) return;
    const std::string brain = shared_files::brainKey(scope->id);
    const auto listed = sharedFilesOnDevice->find(brain);
    StringSet onDisk;
    if (listed != sharedFilesOnDevice->end()) onDisk.insert(listed->second.begin(), listed->second.end());
    std::vector<std::string> ids = SharedBrains::missingFileIds(*scope, noteId, onDisk);
    if (ids.empty()) return;
    const bool anyMissed =
        std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return sharedFetch->missed(id); });
    // A forced fetch clears earlier misses before the filter below asks the back-off, so files
    // that would still be waiting are asked for at once. Ids already loading stay excluded even
    // then.
    if (force && anyMissed) sharedFetch.modify([&](BlobFetchBackoff& backoff) { backoff.forget(ids); });
    const double now = time::truncateMs(runtime_.clock().nowMillis());
    std::erase_if(ids,
                  [&](const std::string& id) { return filesLoading->contains(id) || sharedFetch->waits(id, now); });
    if (ids.empty()) return;
    AttachmentBlobs::Sizes sizes = AttachmentBlobs::sizes(scope->rows);
    // The braces evaluate their entries from left to right, so groups has read sizes before the
    // last entry moves it away. Keep that order if the plan gains a field.
    SharedFilePlan plan{BlobFetch::groups(ids, sizes, BlobFetch::groupFiles, BlobFetch::groupBytes),
                        accountId(),
                        ids,
                        scope->id,
                        *scope,
                        noteId,
                        std::move(sizes)};
    // Marked before the task is started, so another call for the same note drops these ids as
    // loading and does not download them twice.
    filesLoading.modify([&](Strings& loading) { loading.insert(ids.begin(), ids.end()); });
    keepFileFetch(async::TaskHandle<>(async::spawn(runtime_, downloadSharedFiles(std::move(plan)))));
}

// Fetches the groups one after another, and checks account, vault and key epoch again around each
// wait, since all of them can change meanwhile. The plan is taken by value because the coroutine
// outlives the call that started it.
async::Task<> AppModel::downloadSharedFiles(SharedFilePlan plan) {
    const std::uint64_t generation = accountGeneration_;
    const std::string brain = shared_files::brainKey(plan.brainId);
    auto signedInOpen = [&] { return stillSignedInAs(plan.me, generation) && dek->has_value(); };
    // Looks the scope up anew at each call, as sharedScopes may have been replaced since the plan
    // was made. A brain that is gone counts as a changed epoch.
    auto sameEpoch = [&] {
        const std::optional<SharedBrainScope> now = sharedScope(plan.brainId);
        return now && now->keyEpoch == plan.scope.keyEpoch;
    };
    // Nothing more is asked: the ids leave filesLoading, and the ones not
    // asked yet wait as after a failed request, unless another account
    // holds the back-off by now.
    auto abandon = [&](std::size_t from) {
        // With three groups, abandon(1) frees groups 1 and 2; group 0 was freed at the end of its
        // own round.
        stopLoading(idsOfGroups(plan.groups, from));
        if (!stillSignedInAs(plan.me, generation)) return;
        const double now = time::truncateMs(runtime_.clock().nowMillis());
        sharedFetch.modify(
            [&](BlobFetchBackoff& backoff) { backoff.record(idsOfGroups(plan.groups, from), {}, now, true); });
    };
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const std::vector<std::string>& group = plan.groups[i];
        if (!signedInOpen()) {
            abandon(i);
            co_return;
        }
        if (!sameEpoch()) {
            // The ids must leave filesLoading before the new fetch, which would otherwise skip
            // them as already loading. That fetch plans again from the current scope and its
            // epoch.
            stopLoading(idsOfGroups(plan.groups, i));
            fetchSharedFiles(plan.noteId, true);
            co_return;
        }
        // Runs off the main thread, so it carries its own copies of the id, group and sizes and
        // reads nothing of the model.
        auto download = [client = identity.get(), brainId = plan.brainId, group,
                         sizes = plan.sizes](std::stop_token stop) {
            return vevu::fetchSharedFiles(*client, brainId, group, sizes, std::move(stop));
        };
        std::vector<BlobEnvelope> envelopes;
        bool requestFailed = false;
        // A cancelled task resumes on a later turn, when the model may be gone.
        const std::weak_ptr<const bool> alive = alive_;
        try {
            envelopes = co_await async::offMain(download);
        } catch (const async::TaskCancelled&) {
            if (!alive.expired()) abandon(i);
            throw;
        } catch (const std::bad_alloc&) {
            // Frees the remaining ids without recording a miss in the back-off, then lets the
            // error out.
            stopLoading(idsOfGroups(plan.groups, i));
            throw;
        } catch (...) {
            requestFailed = true;  // recorded as a failed request below; nothing is shown
        }
        // A folder of another epoch, or of another account, is never written.
        const bool writable = stillSignedInAs(plan.me, generation) && sameEpoch();
        // The folder is that of the epoch in the plan, not the current one, so the clean-up below
        // reaches the same files that were written.
        const AttachmentFileStore brainFiles = sharedBrainStore().files(plan.brainId, plan.scope.keyEpoch);
        std::vector<std::string> written;
        if (writable) {
            StringSet asked(group.begin(), group.end());
            written = co_await writeDownloaded(std::move(envelopes), std::move(asked), brainFiles);
        }
        stopLoading(group);
        const bool epochHeld = sameEpoch();
        // Asked a second time because writing the files also waits. If the account or epoch
        // changed in between, the files just written are taken out again and not listed.
        if (!stillSignedInAs(plan.me, generation) || !epochHeld) {
            fileTurns.inTurn([&] {
                for (const std::string& id : written) brainFiles.remove(id);
                brainFiles.removeFolderIfEmpty();
            });
            // Starts at i + 1, as this round's group was already freed above.
            stopLoading(idsOfGroups(plan.groups, i + 1));
            if (!epochHeld && stillSignedInAs(plan.me, generation)) fetchSharedFiles(plan.noteId, true);
            co_return;
        }
        const double now = time::truncateMs(runtime_.clock().nowMillis());
        sharedFetch.modify([&](BlobFetchBackoff& backoff) {
            // The back-off gets both the asked and the written ids: of three asked with two
            // written, the third is the one that did not arrive.
            backoff.record(group, StringSet(written.begin(), written.end()), now, requestFailed);
        });
        // Without this check, byBrain[brain] would add an empty entry for a brain that received
        // nothing.
        if (!written.empty()) {
            sharedFilesOnDevice.modify([&](std::map<std::string, Strings>& byBrain) {
                byBrain[brain].insert(written.begin(), written.end());
            });
        }
    }
}

// Drops envelopes whose id was not among those asked for, so a reply cannot put other files into
// the folder. The ids returned are those writeFetchedFile reports.
std::vector<std::string> AppModel::storeAttachmentFiles(const std::vector<BlobEnvelope>& envelopes,
                                                        const StringSet& ids, const AttachmentFileStore& store) {
    const IdLookup asked(ids);
    std::vector<BlobEnvelope> kept;
    kept.reserve(envelopes.size());
    for (const BlobEnvelope& blob : envelopes) {
        if (asked.contains(blob.attachmentId)) kept.push_back(blob);
    }
    return writeFetchedFile(kept, store);
}

}  // namespace vevu
