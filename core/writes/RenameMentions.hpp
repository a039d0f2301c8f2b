// Rewriting the mentions of a renamed tag or person across the vault: the
// thoughts that carry it and every todo title, outside shared brains, with
// what changed stamped and sealed again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "model/Todo.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultWrites::detail {

struct RenameTokens {
    // The forms of the mention to replace, longest first (in characters).
    std::vector<std::string> old;
    std::string replacement;
};

// The tokens to replace: each once (the first spelling kept), those equal
// to the replacement but for letter case left out, longest first; tokens of
// equal length keep their order.
[[nodiscard]] RenameTokens tokensToReplace(const std::vector<std::string>& old, std::string replacement);

// The ids of the brains that carry a `sharedId`.
[[nodiscard]] IdSet sharedBrainIds(const std::vector<Brain>& brains);

// The row opened; nothing when it does not open (a thought whose body opens
// but is no document counts as not opening, as for VaultWrites::openNote).
[[nodiscard]] std::optional<Note> openedOrNone(const StoredNote& stored, const SymmetricKey& key);
[[nodiscard]] std::optional<Todo> openedOrNone(const StoredTodo& stored, const SymmetricKey& key);

// The snapshot with the tokens replaced in the given thoughts (opened from
// its rows, none of a shared brain) and in the title of every todo outside
// shared brains that opens; a todo that does not open is passed over. Each
// changed row is stamped `at` and sealed again in place of the first row
// with its id, its raw row rebuilt; a rewritten todo's thought is stamped
// along. A thought that must be stamped but does not open, or lies in a
// shared brain, fails the write. No tokens: the snapshot as it was.
[[nodiscard]] VaultSnapshot rewriteMentions(const std::vector<Note>& thoughts, const RenameTokens& tokens,
                                            VaultSnapshot snapshot, const SymmetricKey& key, double at);

}  // namespace vevu::VaultWrites::detail
