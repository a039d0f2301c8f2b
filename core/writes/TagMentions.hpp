// Internal to the tag writes: rewriting the mentions of a renamed tag across
// the vault.
#pragma once

#include <string>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/RenameMentions.hpp"

namespace vevu::VaultWrites::detail {

struct TagRename {
    const Tag& old;                       // as it was, among `oldTags`
    const Tag& updated;                   // as it is now, among `updatedTags`
    const std::vector<Tag>& oldTags;      // the opened tags before the change
    const std::vector<Tag>& updatedTags;  // the same with the tag changed in place
    double at;                            // the write's time stamp
};

// The tokens of the rename: "#" with the tag's old path, "#" with its old
// slug, and "#" with each path the thoughts' titles and texts type that
// resolves to the tag among the old tags; each once, those that equal the
// new token but for case left out. The new token is "#" with the tag's new
// path, or its new name when the path is empty.
[[nodiscard]] RenameTokens renameTokens(const TagRename& rename, const std::vector<Note>& thoughts,
                                        const time::Calendar& calendar);

// The snapshot with the tokens replaced in the thoughts carrying the tag and
// in every todo title, outside shared brains; what changed is stamped and
// sealed again, a changed todo's thought stamped with it.
[[nodiscard]] VaultSnapshot rewriteTagMentions(const TagRename& rename, VaultSnapshot snapshot, const SymmetricKey& key,
                                               const time::Calendar& calendar);

}  // namespace vevu::VaultWrites::detail
