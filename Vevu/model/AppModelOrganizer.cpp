// The brains-and-tags organizer's side of the model: the default brain, the
// live counts, and every brain or tag change run through the write queue as
// an edit that looks its brain or tag up in the snapshot of its turn. The
// window and the composer leave a deleted brain or tag only once its delete
// is written, and never when the account changed meanwhile: they show the
// next account then.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/Clock.hpp"
#include "writes/BrainWrites.hpp"
#include "writes/OrganizeError.hpp"
#include "writes/TagWrites.hpp"

namespace vevu {

namespace organizer_actions {

// The snapshot's tags that open, in row order: the list the tag writes look
// tags up in, as the catalog shows it.
std::vector<Tag> openedTags(const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
    std::vector<Tag> opened;
    opened.reserve(snapshot.tags.size());
    for (const StoredTag& row : snapshot.tags.rows()) {
        try {
            // A row that fails to open is dropped on its own, so one unreadable tag does not stop
            // an edit of another.
            opened.push_back(Seal::openTag(row, key));
        } catch (const std::exception&) {  // the catalog leaves it out too
        }
    }
    return opened;
}

AppModel::OrganizeEdit defaultBrainEdit(std::string brainId) {
    return [brainId = std::move(brainId)](const VaultSnapshot& snapshot, const crypto::SymmetricKey&, double now) {
        // Handing the snapshot back untouched, before markChanged stamps it, lets
        // writeOrganizeEdit find it equal and write nothing.
        if (snapshot.settings.defaultBrainId == brainId) return snapshot;
        VaultSnapshot changed = snapshot;
        changed.settings.defaultBrainId = brainId;
        changed.settings.markChanged("defaultBrainId", now);
        return changed;
    };
}

}  // namespace organizer_actions

// The chosen brain counts only while it is still among brains. If the settings hold "b7" and no
// brain has that id, the result is the inbox's id, though the setting itself stays as it is.
std::string AppModel::defaultBrainId() const {
    const VaultSnapshot& snapshot = remoteSnapshot.get();
    const std::optional<std::string>& chosen = snapshot.settings.defaultBrainId;
    if (chosen && std::ranges::any_of(brains.get(), [&](const Brain& brain) { return brain.id == *chosen; })) {
        return *chosen;
    }
    return VaultWrites::inboxId(snapshot);
}

// Only notes that show in the feed count, and the count is worked out anew on each call, so there
// is no stored total to keep in step.
std::int64_t AppModel::noteCountInBrain(const std::string& brainId) const {
    return std::ranges::count_if(notes.get(),
                                 [&](const Note& note) { return note.showsInFeed() && note.brainId == brainId; });
}

// Matches the id against each note's own tagIds and nothing else: a note carrying just a child tag
// is not counted for the parent.
std::int64_t AppModel::noteCountWithTag(const std::string& tagId) const {
    return std::ranges::count_if(notes.get(), [&](const Note& note) {
        return note.showsInFeed() && std::ranges::find(note.tagIds, tagId) != note.tagIds.end();
    });
}

bool AppModel::hasRecoveryKit() const {
    const std::optional<VaultConfigV2>& config = vaultConfig.get();
    return config && config->recoveryKitWrap;
}

std::string AppModel::webHost() const { return identity->endpoints().webOrigin.host(); }

async::Task<> AppModel::setDefaultBrain(std::string id) {
    // Compared with the brain in effect, not the raw setting: picking the inbox while no default
    // is chosen, or the chosen one is gone, writes nothing.
    if (id == defaultBrainId()) co_return;
    if (std::ranges::none_of(brains.get(), [&](const Brain& brain) { return brain.id == id; })) co_return;
    co_await queueOrganizeEdit(organizer_actions::defaultBrainEdit(std::move(id)), nullptr);
}

async::Task<std::optional<std::string>> AppModel::editBrains(OrganizeEdit edit) {
    co_return co_await organizeEditFailure(std::move(edit));
}

async::Task<std::optional<std::string>> AppModel::deleteBrain(std::string id) {
    // Must be read before the await; taken afterwards it would match itself and hide a change of
    // account.
    const std::uint64_t generation = accountGeneration();
    std::optional<std::string> failure = co_await editBrains(deleteBrainEdit(id));
    if (failure || accountGeneration() != generation) co_return failure;
    // The window moves to the stream only if it still shows this brain, so another section opened
    // during the await is kept.
    if (windowSection.get() == WindowSection::of(WindowSection::Kind::brain, id)) {
        windowSection.set(WindowSection::of(WindowSection::Kind::stream));
    }
    if (captureBrainId.get() == id) captureBrainId.set(std::nullopt);
    co_return std::nullopt;
}

// Goes through the same generation check as deleteBrain, and id is copied into the edit because
// the window is compared with it after the await.
async::Task<std::optional<std::string>> AppModel::deleteTag(std::string id) {
    const std::uint64_t generation = accountGeneration();
    std::optional<std::string> failure = co_await editBrains(deleteTagEdit(id));
    if (failure || accountGeneration() != generation) co_return failure;
    if (windowSection.get() == WindowSection::of(WindowSection::Kind::tag, id)) {
        windowSection.set(WindowSection::of(WindowSection::Kind::stream));
    }
    co_return std::nullopt;
}

// The edits built from here to deleteTagEdit capture their arguments by value and never this, so
// they can wait in the queue after the caller's own values are gone. now is filled in by
// writeOrganizeEdit when the edit runs.
AppModel::OrganizeEdit AppModel::createBrainEdit(BrainChange change) {
    return [change = std::move(change)](const VaultSnapshot& snapshot, const crypto::SymmetricKey&, double now) {
        return VaultWrites::createBrain(change, snapshot, now).snapshot;
    };
}

AppModel::OrganizeEdit AppModel::updateBrainEdit(std::string id, BrainChange change) {
    return [id = std::move(id), change = std::move(change)](const VaultSnapshot& snapshot, const crypto::SymmetricKey&,
                                                            double) {
        return VaultWrites::updateBrain(id, change, snapshot);
    };
}

AppModel::OrganizeEdit AppModel::deleteBrainEdit(std::string id) {
    return [id = std::move(id)](const VaultSnapshot& snapshot, const crypto::SymmetricKey&, double now) {
        return VaultWrites::deleteBrain(id, snapshot, now);
    };
}

AppModel::OrganizeEdit AppModel::createTagEdit(std::string name, std::optional<std::string> parentId) {
    return [name = std::move(name), parentId = std::move(parentId)](const VaultSnapshot& snapshot,
                                                                    const crypto::SymmetricKey& key, double now) {
        return VaultWrites::createTag(name, parentId, organizer_actions::openedTags(snapshot, key), snapshot, key, now)
            .snapshot;
    };
}

// The tags are opened when the edit runs, not when it is built, so tags written by edits ahead in
// the queue are in the list. The calendar is read then too.
AppModel::OrganizeEdit AppModel::updateTagEdit(std::string id, std::string name, std::optional<std::string> parentId) {
    return [id = std::move(id), name = std::move(name), parentId = std::move(parentId)](
               const VaultSnapshot& snapshot, const crypto::SymmetricKey& key, double now) {
        return VaultWrites::updateTag(id, name, parentId, organizer_actions::openedTags(snapshot, key), snapshot, key,
                                      now, time::Calendar::current());
    };
}

AppModel::OrganizeEdit AppModel::deleteTagEdit(std::string id) {
    return [id = std::move(id)](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key, double now) {
        return VaultWrites::deleteTag(id, organizer_actions::openedTags(snapshot, key), snapshot, now);
    };
}

async::Task<AppModel::EditStored> AppModel::queueOrganizeEdit(OrganizeEdit edit, FailureHandler onFailure) {
    std::function<async::Task<EditStored>()> operation =
        [this, edit = std::move(edit), onFailure = std::move(onFailure)] { return writeOrganizeEdit(edit, onFailure); };
    co_return co_await serialVaultWrite<EditStored>(std::move(operation));
}

// An OrganizeEdit always returns a snapshot, so no change is found by comparing it with the
// current one, where a DecidedEdit says so with nullopt. onFailure is handed on to writeVault.
async::Task<AppModel::EditStored> AppModel::writeOrganizeEdit(OrganizeEdit edit, FailureHandler onFailure) {
    // Decided on the snapshot writeVault is about to hand its edit (nothing
    // runs in between): no change writes nothing, a failure still reaches
    // the pipeline's report.
    std::optional<VaultSnapshot> decided;
    std::exception_ptr failure;
    if (const std::optional<crypto::SymmetricKey> key = dek.get()) {
        try {
            const VaultSnapshot& current = remoteSnapshot.get();
            VaultSnapshot edited = edit(current, *key, time::truncateMs(runtime_.clock().nowMillis()));
            if (edited == current) co_return EditStored::unchanged;
            decided = std::move(edited);
        } catch (const OrganizeError& refused) {
            // The refusal's text needs the web host, so it is built here and travels on as a plain
            // runtime_error.
            failure = std::make_exception_ptr(std::runtime_error(refused.errorDescription(webHost())));
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    }
    // Must run before this coroutine ends and only once: it reads decided by reference and moves
    // it out. With no key both decided and failure are empty, so it must not be called then.
    SnapshotEdit<bool> write = [&decided, failure](VaultSnapshot, const crypto::SymmetricKey&) {
        if (failure) std::rethrow_exception(failure);
        return std::pair{std::move(*decided), true};
    };
    const std::optional<bool> written = co_await writeVault<bool>(std::move(onFailure), std::move(write));
    co_return written ? EditStored::applied : EditStored::refused;
}

// The handler writes into shared storage because it is copied along with the queued operation.
// Nullopt means no failure text was reported; the EditStored result is not looked at, so an edit
// that changed nothing also gives nullopt.
async::Task<std::optional<std::string>> AppModel::organizeEditFailure(OrganizeEdit edit) {
    auto failure = std::make_shared<std::optional<std::string>>();
    FailureHandler keep = [failure](const std::string& text) { *failure = text; };
    co_await queueOrganizeEdit(std::move(edit), std::move(keep));
    co_return *failure;
}

}  // namespace vevu
