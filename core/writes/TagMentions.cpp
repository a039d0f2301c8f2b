/*
 * Works out which typed forms meant a renamed tag and has them replaced by its new one.
 * rewriteTagMentions opens the thoughts that carry the tag outside shared brains, renameTokens
 * gathers the forms from the old tag and from what those thoughts type, and rewriteMentions does
 * the replacing, stamping and sealing. Old forms are resolved against the tags before the change,
 * the replacement against the tags after it.
 */
#include "writes/TagMentions.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "catalog/MentionCatalog.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "parsing/CaptureParser.hpp"
#include "planning/Nesting.hpp"
#include "platform/text/Trim.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites::detail {

namespace {

// The tag paths the thoughts' titles and texts type, in order.
std::vector<std::string> typedPaths(const std::vector<Note>& thoughts, const time::Calendar& calendar) {
    std::vector<std::string> paths;
    for (const Note& thought : thoughts) {
        for (const std::string* value : {&thought.title, &thought.plainText}) {
            if (text::isBlank(*value, text::TrimSet::spacesAndLineEnds)) continue;
            std::vector<std::string> found = CaptureParser::parse(*value, calendar, true, true).tagNames;
            std::move(found.begin(), found.end(), std::back_inserter(paths));
        }
    }
    return paths;
}

// An empty path is skipped because a bare "#" as a token would match the sign of other tags'
// mentions too.
void addToken(UniqueIds& tokens, std::string_view path) {
    if (!path.empty()) tokens.add("#" + std::string(path));
}

}  // namespace

RenameTokens renameTokens(const TagRename& rename, const std::vector<Note>& thoughts, const time::Calendar& calendar) {
    UniqueIds tokens;
    addToken(tokens, Nesting::slugPath(rename.old.id, rename.oldTags));
    addToken(tokens, MentionCatalog::slugify(rename.old.name));
    const std::vector<std::string> paths = typedPaths(thoughts, calendar);
    // The ids line up with the paths by index; an absent id marks a path that names none of the
    // old tags.
    const std::vector<std::optional<std::string>> ids =
        MentionCatalog::nodeIds(paths, MentionCatalog::nodes(rename.oldTags));
    for (std::size_t index = 0; index < paths.size(); ++index) {
        if (ids[index] && textEqual(*ids[index], rename.old.id)) {
            addToken(tokens, text::trimSpacesAndLineEnds(paths[index]));
        }
    }

    const std::string path = Nesting::slugPath(rename.updated.id, rename.updatedTags);
    // updateTag refuses an empty name, so the fallback to the name still puts something after the
    // "#".
    return tokensToReplace(tokens.take(), "#" + (path.empty() ? rename.updated.name : path));
}

VaultSnapshot rewriteTagMentions(const TagRename& rename, VaultSnapshot snapshot, const SymmetricKey& key,
                                 const time::Calendar& calendar) {
    const IdSet shared = sharedBrainIds(snapshot.brains);
    std::vector<Note> thoughts;
    for (const StoredNote& stored : snapshot.notes) {
        // Tag ids can be read on the stored row, so only thoughts that carry the tag get opened.
        // One that does not open throws and ends the rename.
        const bool tagged = std::any_of(stored.tagIds.begin(), stored.tagIds.end(),
                                        [&](const std::string& id) { return textEqual(id, rename.old.id); });
        if (tagged && !shared.contains(stored.brainId)) thoughts.push_back(openNote(stored, key));
    }
    // The thoughts are opened copies and the rename refers to the caller's tag lists, so moving
    // the snapshot takes nothing from either.
    return rewriteMentions(thoughts, renameTokens(rename, thoughts, calendar), std::move(snapshot), key, rename.at);
}

}  // namespace vevu::VaultWrites::detail
