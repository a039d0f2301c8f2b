// Narrowing notes to a window's scope.
#include <unordered_map>

#include "catalog/NoteSearch.hpp"
#include "model/TextEquality.hpp"

namespace vevu::NoteSearch {
namespace {

using IdSet = std::unordered_set<std::string>;

bool contains(const IdSet& set, std::string_view id) { return set.contains(canonicalText(id)); }

bool anyIn(const std::vector<std::string>& ids, const IdSet& set) {
    for (const std::string& id : ids) {
        if (contains(set, id)) return true;
    }
    return false;
}

bool listsPerson(const std::vector<std::string>& personIds, std::string_view personId) {
    for (const std::string& id : personIds) {
        if (textEqual(id, personId)) return true;
    }
    return false;
}

// Brains by id; the first of several with one id is the one a path meets.
std::unordered_map<std::string, const Brain*> brainsById(const std::vector<Brain>& brains) {
    std::unordered_map<std::string, const Brain*> byId;
    byId.reserve(brains.size());
    for (const Brain& brain : brains) byId.try_emplace(canonicalText(brain.id), &brain);
    return byId;
}

// Whether `ancestorId` lies on the path from the top-level brain down to the
// brain with `id`, the brain itself excluded. The walk stops at a brain
// without a parent, at a parent no brain has, and where the path would come
// back to an id it already holds.
bool hasAncestor(std::string_view id, std::string_view ancestorId,
                 const std::unordered_map<std::string, const Brain*>& byId) {
    const auto start = byId.find(canonicalText(id));
    if (start == byId.end()) return false;
    IdSet onPath{start->first};
    const Brain* current = start->second;
    while (current->parentId) {
        std::string parentKey = canonicalText(*current->parentId);
        if (onPath.contains(parentKey)) return false;
        const auto parent = byId.find(parentKey);
        if (parent == byId.end()) return false;
        if (textEqual(parent->second->id, ancestorId)) return true;
        onPath.insert(std::move(parentKey));
        current = parent->second;
    }
    return false;
}

}  // namespace

IdSet tagAndChildren(std::string_view tagId, const std::vector<Tag>& tags) {
    IdSet found{canonicalText(tagId)};
    std::vector<std::string> stack{canonicalText(tagId)};
    while (!stack.empty()) {
        const std::string parent = std::move(stack.back());
        stack.pop_back();
        for (const Tag& tag : tags) {
            if (!tag.parentId || canonicalText(*tag.parentId) != parent) continue;
            // An id already found is never pushed again, which ends cycles.
            std::string child = canonicalText(tag.id);
            if (found.insert(child).second) stack.push_back(std::move(child));
        }
    }
    return found;
}

IdSet brainAndChildren(std::string_view brainId, const std::vector<Brain>& brains) {
    IdSet found{canonicalText(brainId)};
    const auto byId = brainsById(brains);
    for (const Brain& brain : brains) {
        if (hasAncestor(brain.id, brainId, byId)) found.insert(canonicalText(brain.id));
    }
    return found;
}

std::vector<std::size_t> scopedPositions(const std::vector<Note>& notes, const NoteScope& scope,
                                         const std::vector<Tag>& tags, const std::vector<Brain>& brains) {
    std::optional<IdSet> tagSet;
    if (scope.tagId) tagSet = tagAndChildren(*scope.tagId, tags);
    std::optional<IdSet> brainSet;
    if (scope.selectedBrainId) brainSet = brainAndChildren(*scope.selectedBrainId, brains);

    std::vector<std::size_t> kept;
    for (std::size_t position = 0; position < notes.size(); ++position) {
        const Note& note = notes[position];
        if (note.isHabitNote()) continue;
        if (scope.archived) {
            if (!note.archivedAt) continue;
        } else {
            if (note.archivedAt) continue;
            if (brainSet && !contains(*brainSet, note.brainId)) continue;
        }
        if (tagSet && !anyIn(note.tagIds, *tagSet)) continue;
        if (scope.personId && !listsPerson(note.personIds, *scope.personId)) continue;
        kept.push_back(position);
    }
    return kept;
}

std::vector<Note> scoped(const std::vector<Note>& notes, const NoteScope& scope, const std::vector<Tag>& tags,
                         const std::vector<Brain>& brains) {
    std::vector<Note> kept;
    for (const std::size_t position : scopedPositions(notes, scope, tags, brains)) kept.push_back(notes[position]);
    return kept;
}

}  // namespace vevu::NoteSearch
