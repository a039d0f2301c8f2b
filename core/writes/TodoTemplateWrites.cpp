// Listing, making, changing and deleting todo templates.
#include "writes/TodoTemplateWrites.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "crypto/Seal.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONErrors.hpp"
#include "model/RowIds.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "model/VevuIds.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/text/Trim.hpp"
#include "writes/RawRows.hpp"
#include "writes/TodoItems.hpp"
#include "writes/TodoTemplateError.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// The templates that read, open and have no tombstone, in row order, each
// with whether its item list opened.
std::vector<Seal::OpenedTodoTemplate> openTemplates(const VaultSnapshot& snapshot, const SymmetricKey& key) {
    // Gathered once for the whole pass, and checked before opening, so a deleted template's row is
    // never unsealed.
    const IdSet deleted = idsOf(snapshot.deletedTodoTemplates);
    std::vector<Seal::OpenedTodoTemplate> opened;
    for (const StoredTodoTemplate& stored : JSONValue::decodeRows<StoredTodoTemplate>(snapshot.todoTemplates)) {
        if (deleted.contains(stored.id)) continue;
        try {
            // Each row has its own try, so one that does not open leaves the rest listed. An
            // unreadable item list does not throw but is flagged in the result, which
            // updateTodoTemplate relies on.
            opened.push_back(Seal::openTodoTemplate(stored, key));
        } catch (const VevuCryptoError&) {
            // A name or title that does not open: the template is not listed.
        } catch (const crypto::CryptoError&) {}
    }
    return opened;
}

std::string requiredName(std::string_view name) {
    std::string trimmed = text::trimSpacesAndLineEnds(name);
    if (trimmed.empty()) throw TodoTemplateError::emptyName();
    return trimmed;
}

}  // namespace

std::vector<TodoTemplate> todoTemplates(const VaultSnapshot& snapshot, const SymmetricKey& key) {
    std::vector<TodoTemplate> templates;
    for (Seal::OpenedTodoTemplate& opened : openTemplates(snapshot, key)) {
        // Passes on the template alone and loses the flag for an unreadable item list. A write
        // that would seal items again must therefore start from openTemplates.
        templates.push_back(std::move(opened.todoTemplate));
    }
    return templates;
}

MadeTodoTemplate createTodoTemplate(std::string_view name, VaultSnapshot snapshot, const SymmetricKey& key,
                                    double now) {
    // Checked first, so a blank name is refused before an id is made or anything is sealed.
    std::string trimmed = requiredName(name);
    const double at = writeTime(now);
    TodoTemplate made{.id = VevuIds::newId("todo-tpl"),
                      .name = trimmed,
                      .title = trimmed,
                      .items = {},
                      .createdAt = at,
                      .updatedAt = at};
    std::optional<JSONValue> row = JSONValue::from(Seal::todoTemplate(made, key));
    // Thrown before the list is touched, so no partial row is ever appended.
    if (!row) throw VaultWriteError::missing();
    snapshot.todoTemplates.push_back(std::move(*row));
    return MadeTodoTemplate{std::move(snapshot), std::move(made)};
}

VaultSnapshot updateTodoTemplate(std::string_view templateId, std::string_view name, std::string_view title,
                                 const std::vector<TodoTemplateItem>& items, VaultSnapshot snapshot,
                                 const SymmetricKey& key, double now) {
    // Looks among opened templates, so one that is deleted or does not open counts as missing here
    // even when its raw row exists.
    std::vector<Seal::OpenedTodoTemplate> listed = openTemplates(snapshot, key);
    const auto found = std::ranges::find_if(
        listed, [&](const Seal::OpenedTodoTemplate& opened) { return textEqual(opened.todoTemplate.id, templateId); });
    if (found == listed.end()) throw VaultWriteError::missing();
    // A copy, so id and creation time carry over and the original stays at hand for the comparison
    // below.
    TodoTemplate changed = found->todoTemplate;
    changed.name = requiredName(name);
    changed.title = text::trimSpacesAndLineEnds(title);
    // Falls back to the name already trimmed: the name " Trip " with a blank title gives "Trip"
    // for both.
    if (changed.title.empty()) changed.title = changed.name;
    changed.items = TodoItems::normalize(items);
    // Must come before the new stamp, which would make the two differ on nearly every save. It
    // also precedes the unreadable check, so saving without a change passes even when the item
    // list did not open.
    if (changed == found->todoTemplate) return snapshot;
    // Sealing the new list would replace one this device could not read.
    if (found->sealedValueUnreadable) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"items"});
    changed.updatedAt = writeTime(now);
    snapshot.todoTemplates = syncRawRow(Seal::todoTemplate(changed, key), std::move(snapshot.todoTemplates));
    return snapshot;
}

VaultSnapshot deleteTodoTemplate(std::string_view templateId, VaultSnapshot snapshot, double now) {
    // Searches the raw rows without a key, so a template this device cannot open can still be
    // deleted.
    const bool stored = std::ranges::any_of(snapshot.todoTemplates, [&](const JSONValue& row) {
        const std::string* id = rowStringId(row);
        return id && textEqual(*id, templateId);
    });
    if (!stored) throw VaultWriteError::missing();
    const double at = writeTime(now);
    const std::string id(templateId);
    snapshot.todoTemplates = rawRows(std::move(snapshot.todoTemplates), IdSet(std::vector<std::string>{id}));
    // The tombstone is needed besides the removal: should a row of this id turn up in the snapshot
    // again, openTemplates skips it.
    snapshot.deletedTodoTemplates = addingTombstones({Tombstone(id, at)}, std::move(snapshot.deletedTodoTemplates));
    return snapshot;
}

}  // namespace vevu::VaultWrites
