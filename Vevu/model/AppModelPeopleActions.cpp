// The thought editor's tag and people pickers and the people screens: each
// change is one write of the queue whose edit looks its thought or person up
// in the snapshot of its turn. The pickers show a failure on the error line;
// the people screens get it back to show in the sheet.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/edits/NoteLinkEdits.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/PeopleWrites.hpp"

namespace vevu {

// Only the ids and the wanted state are captured, never the thought itself: the edit may wait
// behind other writes, and setTag must work on the snapshot handed to it in its turn, not on one
// from the time of the click. The same holds for setNotePerson.
async::Task<> AppModel::setNoteTag(std::string noteId, std::string tagId, bool on) {
    OrganizeEdit edit = [noteId = std::move(noteId), tagId = std::move(tagId), on](
                            const VaultSnapshot& snapshot, const crypto::SymmetricKey&, double now) {
        return NoteLinkEdits::setTag(snapshot, now, noteId, tagId, on);
    };
    // No failure handler is passed here, unlike in createPerson, which needs the text for its own
    // result.
    co_await queueOrganizeEdit(std::move(edit), nullptr);
}

async::Task<> AppModel::setNotePerson(std::string noteId, std::string personId, bool on) {
    OrganizeEdit edit = [noteId = std::move(noteId), personId = std::move(personId), on](
                            const VaultSnapshot& snapshot, const crypto::SymmetricKey&, double now) {
        return NoteLinkEdits::setPerson(snapshot, now, noteId, personId, on);
    };
    co_await queueOrganizeEdit(std::move(edit), nullptr);
}

// Passes the vault key and the thought's id along with the name, so making the tag and working on
// the thought are one edit, with no second write between them that could fail alone.
async::Task<> AppModel::addNewTag(std::string name, std::string noteId) {
    OrganizeEdit edit = [name = std::move(name), noteId = std::move(noteId)](
                            const VaultSnapshot& snapshot, const crypto::SymmetricKey& key, double now) {
        return NoteLinkEdits::addNewTag(snapshot, key, now, name, noteId);
    };
    co_await queueOrganizeEdit(std::move(edit), nullptr);
}

async::Task<> AppModel::addNewPerson(std::string name, std::string noteId) {
    OrganizeEdit edit = [name = std::move(name), noteId = std::move(noteId)](
                            const VaultSnapshot& snapshot, const crypto::SymmetricKey& key, double now) {
        return NoteLinkEdits::addNewPerson(snapshot, key, now, name, noteId);
    };
    co_await queueOrganizeEdit(std::move(edit), nullptr);
}

// Queues the new person and reports back either the id or the failure text. The edit can only
// return a snapshot, so the id leaves it through a shared string, which also stays valid for as
// long as the queue keeps the edit.
async::Task<AppModel::CreatedPerson> AppModel::createPerson(std::string name) {
    auto madeId = std::make_shared<std::string>();
    OrganizeEdit edit = [name = std::move(name), madeId](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key,
                                                         double now) {
        VaultWrites::WrittenPerson made = VaultWrites::createPerson(name, snapshot, key, now);
        *madeId = made.person.id;
        // The explicit move is needed: a member of a local is not moved on return by itself, and
        // the whole snapshot would be copied.
        return std::move(made.snapshot);
    };
    auto failure = std::make_shared<std::optional<std::string>>();
    // Stands in for the error line: the text is kept for the caller instead. It is shared so that
    // the handler owns what it writes to.
    FailureHandler keep = [failure](const std::string& text) { *failure = text; };
    const EditStored stored = co_await queueOrganizeEdit(std::move(edit), std::move(keep));
    // Only a refused edit gives up the id. The failure stays empty if the handler was never
    // called, so callers should take a missing id as the sign of refusal.
    if (stored == EditStored::refused) co_return CreatedPerson{.id = std::nullopt, .failure = *failure};
    co_return CreatedPerson{.id = *madeId, .failure = std::nullopt};
}

// Runs an edit made by one of the builders below and hands the failure text to the caller. The
// builders themselves change nothing; they only bind their arguments for later.
async::Task<std::optional<std::string>> AppModel::editPeople(OrganizeEdit edit) {
    co_return co_await organizeEditFailure(std::move(edit));
}

AppModel::OrganizeEdit AppModel::updatePersonEdit(std::string id, PersonChange change) {
    return [id = std::move(id), change = std::move(change)](const VaultSnapshot& snapshot,
                                                            const crypto::SymmetricKey& key, double now) {
        // The calendar is read when the edit runs, not when it is built, so a time zone changed
        // while it waited is taken into account.
        return VaultWrites::updatePerson(id, change, snapshot, key, now, time::Calendar::current());
    };
}

AppModel::OrganizeEdit AppModel::deletePeopleEdit(std::vector<std::string> ids) {
    return [ids = std::move(ids)](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key, double now) {
        return VaultWrites::deletePeople(ids, snapshot, key, now);
    };
}

AppModel::OrganizeEdit AppModel::mergePeopleEdit(std::string keeperId, std::vector<std::string> sourceIds,
                                                 PersonMergeResolution resolution) {
    return [keeperId = std::move(keeperId), sourceIds = std::move(sourceIds), resolution = std::move(resolution)](
               const VaultSnapshot& snapshot, const crypto::SymmetricKey& key, double now) {
        // The merge returns more than the snapshot, but an edit may return only that, so the rest
        // is dropped here.
        return VaultWrites::mergePeople(keeperId, sourceIds, resolution, snapshot, key, now).snapshot;
    };
}

AppModel::OrganizeEdit AppModel::setPersonAvatarEdit(std::string id, std::optional<IncomingAttachment> file) {
    return [id = std::move(id), file = std::move(file)](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key,
                                                        double now) {
        // The lambda is not mutable, so the captured file stays unchanged and the edit could be
        // run a second time. The same goes for the files in addPersonFilesEdit.
        return VaultWrites::setPersonAvatar(id, file, snapshot, key, now);
    };
}

AppModel::OrganizeEdit AppModel::addPersonFilesEdit(std::string id, std::vector<IncomingAttachment> files) {
    return [id = std::move(id), files = std::move(files)](const VaultSnapshot& snapshot,
                                                          const crypto::SymmetricKey& key, double now) {
        return VaultWrites::addPersonFiles(id, files, snapshot, key, now);
    };
}

AppModel::OrganizeEdit AppModel::removePersonFileEdit(std::string id, std::string fileId) {
    return [id = std::move(id), fileId = std::move(fileId)](const VaultSnapshot& snapshot,
                                                            const crypto::SymmetricKey& key, double now) {
        return VaultWrites::removePersonFile(id, fileId, snapshot, key, now);
    };
}

}  // namespace vevu
