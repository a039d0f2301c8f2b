// Sealed shared brains for the tests of this folder: account key pairs,
// brain keys wrapped for them, rows sealed with a brain key, and the scope
// and view of a brain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/JsonWebKey.hpp"
#include "crypto/Seal.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/TipTapDoc.hpp"
#include "model/VaultRecord.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainView.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::fixtures {

// One account's key-agreement pair, as the vault keeps it.
struct AccountKeys {
    crypto::P256PrivateKey privateKey = crypto::P256PrivateKey::generate();
    JSONObject publicJwk = WrapKeys::publicJwk(privateKey.publicKey());
};

inline BrainKeyWrap wrapFor(const SymmetricKey& brainKey, const AccountKeys& account) {
    return WrapKeys::wrapBrainKey(brainKey, account.publicJwk);
}

inline StoredNote sealedNote(const std::string& id, const std::string& title, double createdAt, double updatedAt,
                             const SymmetricKey& key) {
    Note note = blankNote(id);
    note.title = title;
    note.plainText = title;
    note.createdAt = createdAt;
    note.updatedAt = updatedAt;
    return Seal::note(note, key);
}

inline StoredTodo sealedTodo(const std::string& id, const std::string& title, const SymmetricKey& key,
                             double updatedAt = 1) {
    return Seal::todo(openTodoMadeAt(updatedAt, id, title), key);
}

inline StoredTag sealedTag(const std::string& id, const std::string& name, const SymmetricKey& key) {
    return Seal::tag(
        Tag{.id = id, .name = name, .parentId = std::nullopt, .sharedId = std::nullopt, .updatedAt = std::nullopt},
        key);
}

// A record of the row's JSON, as a member's device writes it to the log.
template <class Row>
VaultRecord recordOf(const std::string& collection, const Row& row) {
    const JSONValue payload = row.toJSON();
    return VaultRecord{.collection = collection, .id = *payload.find("id")->stringValue(), .payload = payload};
}

inline SharedBrainView viewOf(std::string id, std::int64_t keyEpoch, std::optional<BrainKeyWrap> wrap,
                              std::optional<SharedBrainSnapshot> snapshot) {
    SharedBrainView view;
    view.id = id;
    view.token = "token-" + id;
    view.name = "Brain " + id;
    view.color = "#336699";
    view.keyEpoch = keyEpoch;
    view.role = "editor";
    view.wrap = std::move(wrap);
    view.snapshot = std::move(snapshot);
    return view;
}

inline SharedBrainScope scopeOf(std::string id, std::int64_t keyEpoch, std::int64_t revision, VaultSnapshot rows,
                                bool paged = true) {
    return SharedBrainScope::fromView(viewOf(std::move(id), keyEpoch, std::nullopt, std::nullopt), revision,
                                      std::move(rows), paged);
}

// The titles of opened notes or todos, in order.
template <class Rows>
std::vector<std::string> titlesOf(const Rows& rows) {
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row.title);
    return titles;
}

}  // namespace vevu::fixtures

namespace vevu::fixtures {

// An attachment of the note with its bytes sealed in the row.
inline StoredAttachment sealedAttachment(const std::string& id, const std::string& noteId, const std::string& filename,
                                         const SymmetricKey& key) {
    StoredAttachment row = Seal::attachment(IncomingAttachment{.filename = filename,
                                                               .mimeType = "text/plain",
                                                               .bytes = {1, 2, 3},
                                                               .transcript = std::nullopt,
                                                               .durationMs = std::nullopt},
                                            noteId, key, 10);
    row.id = id;
    return row;
}

}  // namespace vevu::fixtures
