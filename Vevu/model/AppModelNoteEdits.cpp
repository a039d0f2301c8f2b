// The note actions: each looks at the catalog only to find the note and the
// awaits its follow-ups concern, then queues one edit that looks the note up
// again in the snapshot of its turn (edits/NoteActionEdits.hpp), so that an
// edit queued behind another write never stores a stale copy. The
// follow-ups on the services run only when the write was applied.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/edits/NoteActionEdits.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "planning/NotePins.hpp"
#include "platform/text/Trim.hpp"
#include "shared/ThoughtShares.hpp"
#include "writes/NoteWrites.hpp"

namespace vevu {

std::vector<Todo> AppModel::linkedTodos(const std::string& noteId) const {
    std::vector<Todo> linked;
    for (const Todo& todo : todos.get()) {
        if (todo.noteId == noteId && todo.status.rawValue() != "dismissed") linked.push_back(todo);
    }
    std::stable_sort(linked.begin(), linked.end(),
                     [](const Todo& a, const Todo& b) { return a.createdAt < b.createdAt; });
    return linked;
}

bool AppModel::isPinned(const Note& note) const {
    return NotePins::isPinned(note, brains.get(),
                              remoteSnapshot->settings.pinnedNoteIds.value_or(std::vector<std::string>{}));
}

// Hands out a copy, so a caller can keep it across an await while notes changes. An unknown id
// gives nullopt, which updateNote and others below take as their cue to stop.
std::optional<Note> AppModel::catalogNote(const std::string& id) const {
    for (const Note& note : notes.get()) {
        if (note.id == id) return note;
    }
    return std::nullopt;
}

std::vector<std::string> AppModel::linkedChaseIds(const std::string& noteId) const {
    std::vector<std::string> ids;
    for (const Todo& todo : todos.get()) {
        if (todo.noteId == noteId && todo.isActiveAwait() && todo.chaseIngestId) ids.push_back(*todo.chaseIngestId);
    }
    return ids;
}

// The operation hands writeDecidedEdit a copy of the edit, so the stored one stays whole however
// often the operation itself is copied or run.
async::Task<AppModel::EditStored> AppModel::queueDecidedEdit(DecidedEdit edit) {
    std::function<async::Task<EditStored>()> operation = [this, edit = std::move(edit)] {
        return writeDecidedEdit(edit);
    };
    co_return co_await serialVaultWrite<EditStored>(std::move(operation));
}

// Ends in one of three ways: unchanged when the edit returns nullopt, applied when writeVault
// returns a value, refused when it returns none. Callers rely on the difference: updateNote takes
// unchanged for success, while deleteNote goes on only after applied.
async::Task<AppModel::EditStored> AppModel::writeDecidedEdit(DecidedEdit edit) {
    // The decision runs on the snapshot writeVault is about to hand its
    // edit (nothing runs in between), so "no change" writes nothing at all,
    // while a failure still reaches the pipeline's report.
    std::optional<VaultSnapshot> decided;
    std::exception_ptr failure;
    // Without a key neither decided nor failure gets set, so the write below counts on writeVault
    // not calling it while the vault is locked.
    if (const std::optional<crypto::SymmetricKey> key = dek.get()) {
        try {
            decided = edit(remoteSnapshot.get(), *key);
            if (!decided) co_return EditStored::unchanged;
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    }
    // decided is captured by reference, which holds because this coroutine waits for writeVault to
    // finish before its frame goes. The write moves the snapshot out, so it may run only once.
    SnapshotEdit<bool> write = [&decided, failure](VaultSnapshot, const crypto::SymmetricKey&) {
        if (failure) std::rethrow_exception(failure);
        return std::pair{std::move(*decided), true};
    };
    const std::optional<bool> written = co_await writeVault<bool>(nullptr, std::move(write));
    co_return written ? EditStored::applied : EditStored::refused;
}

// False means the note is not in the catalog or the write was refused; an edit that decides on no
// change still gives true.
async::Task<bool> AppModel::updateNote(std::string id, std::string title, std::string plainText, TipTapDoc body) {
    if (!catalogNote(id)) co_return false;
    DecidedEdit edit = [this, id, title = std::move(title), plainText = std::move(plainText), body = std::move(body)](
                           const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return NoteActionEdits::updateNote(snapshot, key, runtime_.clock().nowMillis(), id, title, plainText, body);
    };
    co_return co_await queueDecidedEdit(std::move(edit)) != EditStored::refused;
}

async::Task<> AppModel::moveNote(std::string id, std::string brainId) {
    const std::optional<Note> note = catalogNote(id);
    if (!note || note->brainId == brainId) co_return;
    DecidedEdit edit = [this, id, brainId = std::move(brainId)](const VaultSnapshot& snapshot,
                                                                const crypto::SymmetricKey& key) {
        return NoteActionEdits::moveNote(snapshot, key, runtime_.clock().nowMillis(), id, brainId);
    };
    co_await queueDecidedEdit(std::move(edit));
}

async::Task<> AppModel::togglePin(std::string noteId) {
    if (!catalogNote(noteId)) co_return;
    // The edit gets copied on its way through the queue, so the flag lives behind a shared
    // pointer: whichever copy runs sets the one bool read after the await.
    auto refusedShared = std::make_shared<bool>(false);
    DecidedEdit edit = [this, noteId, refusedShared](const VaultSnapshot& snapshot,
                                                     const crypto::SymmetricKey& key) -> std::optional<VaultSnapshot> {
        NoteActionEdits::PinToggle toggled =
            NoteActionEdits::togglePin(snapshot, key, runtime_.clock().nowMillis(), noteId, brains.get());
        // Only a snapshot gets written. Any other result becomes nullopt, hence unchanged, and
        // SharedPinRefused alone among them also raises the error message.
        if (auto* pinned = std::get_if<VaultSnapshot>(&toggled)) return std::move(*pinned);
        *refusedShared = std::holds_alternative<NoteActionEdits::SharedPinRefused>(toggled);
        return std::nullopt;
    };
    co_await queueDecidedEdit(std::move(edit));
    if (*refusedShared) errorMessage.set(std::string(sharedBrainEditText));
}

async::Task<> AppModel::setNoteArchived(std::string id, bool archived) {
    if (!catalogNote(id)) co_return;
    // Restoring a note cancels nothing: the list stays empty and cancelNudges loops zero times.
    std::vector<std::string> chases = archived ? linkedChaseIds(id) : std::vector<std::string>{};
    DecidedEdit edit = [this, id, archived](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return std::optional(NoteActionEdits::setArchived(snapshot, key, runtime_.clock().nowMillis(), id, archived));
    };
    if (co_await queueDecidedEdit(std::move(edit)) != EditStored::applied) co_return;
    co_await cancelNudges(std::move(chases));
}

async::Task<> AppModel::deleteNote(std::string id, bool keepLinkedTodos) {
    if (selectedNoteId.get() == id) selectedNoteId.set(std::nullopt);
    std::vector<std::string> chases = keepLinkedTodos ? std::vector<std::string>{} : linkedChaseIds(id);
    DecidedEdit edit = [this, id, keepLinkedTodos](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return std::optional(
            VaultWrites::deleteNote(id, !keepLinkedTodos, snapshot, key, runtime_.clock().nowMillis()));
    };
    if (co_await queueDecidedEdit(std::move(edit)) != EditStored::applied) co_return;
    co_await cancelNudges(std::move(chases));
    co_await stopNoteShares(std::move(id));
}

async::Task<> AppModel::makeTodo(std::string fromNote) {
    DecidedEdit edit = [this, fromNote](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return std::optional(
            VaultWrites::makeTodo(fromNote, std::nullopt, snapshot, key, runtime_.clock().nowMillis()).snapshot);
    };
    co_await queueDecidedEdit(std::move(edit));
}

// A title that trims to nothing queues no edit; otherwise the trimmed text is what gets passed on.
async::Task<> AppModel::addLinkedTodo(std::string noteId, std::string title) {
    std::string trimmed = text::trim(title, text::TrimSet::spacesAndLineEnds);
    if (trimmed.empty()) co_return;
    DecidedEdit edit = [this, noteId, trimmed](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return std::optional(
            VaultWrites::makeTodo(noteId, trimmed, snapshot, key, runtime_.clock().nowMillis()).snapshot);
    };
    co_await queueDecidedEdit(std::move(edit));
}

// Takes the ids by value and moves each out in turn; one cancel finishes before the next starts.
async::Task<> AppModel::cancelNudges(std::vector<std::string> ingestIds) {
    for (std::string& ingestId : ingestIds) co_await cancelNudge(std::move(ingestId));
}

async::Task<> AppModel::stopNoteShares(std::string noteId) {
    // Client, note id and time are captured here by value, so the work off the main thread reads
    // nothing through this.
    auto stop = [client = identity.get(), noteId, now = runtime_.clock().nowMillis()](std::stop_token token) {
        return stopShares(*client, noteId, now, std::move(token));
    };
    try {
        (void)co_await async::offMain(stop);
    } catch (const std::exception&) {  // a link left live is the user's to stop on the web
    }
}

}  // namespace vevu
