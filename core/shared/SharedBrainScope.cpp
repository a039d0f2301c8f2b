/*
 * Builds, stores, indexes and compares the local copies of shared brains. A scope starts from a
 * listed view through fromView or from stored JSON through fromJSON, and toJSON writes the same
 * keys back. firstById gives the poll and the pull their lookup by id, and rereadingFromZero
 * prepares paged scopes for reading their log again.
 */
#include "shared/SharedBrainScope.hpp"

#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

// Metadata is copied from the view, while revision, rows and paged come from the caller, who knows
// how the rows were obtained. The pending check-offs start empty because a view carries none; the
// pull lays the local ones over the result afterwards.
SharedBrainScope SharedBrainScope::fromView(const SharedBrainView& view, std::int64_t revision, VaultSnapshot rows,
                                            bool paged) {
    return SharedBrainScope{
        .id = view.id,
        .token = view.token,
        .name = view.name,
        .color = view.color,
        .emoji = view.emoji,
        .role = view.role,
        .keyEpoch = view.keyEpoch,
        .revision = revision,
        .wrap = view.wrap,
        .rows = std::move(rows),
        .paged = paged,
        .members = view.members,
        .unread = view.unread,
        .pendingTodos = {},
    };
}

std::vector<SharedBrainScope> SharedBrainScope::rereadingFromZero(std::vector<SharedBrainScope> scopes) {
    for (SharedBrainScope& scope : scopes) {
        // The pull hands a usable scope's revision to the record reader as its starting point, so
        // 0 asks for the log from the start. A paged scope at 42 goes to 0 but keeps its rows, and
        // an unpaged one stays at 42.
        if (scope.paged) scope.revision = 0;
    }
    return scopes;
}

// The map points into the given vector, so it must not outlive that vector or be used after the
// vector grows or is reordered.
IdMap<const SharedBrainScope*> SharedBrainScope::firstById(const std::vector<SharedBrainScope>& scopes) {
    IdMap<const SharedBrainScope*> byId;
    for (const SharedBrainScope& scope : scopes) {
        const IdKey key(scope.id);
        // try_emplace leaves an existing entry alone, which is what makes the first of two scopes
        // with the same id win. The key is copied into a string of its own, so the entry does not
        // depend on the local IdKey.
        byId.try_emplace(std::string(key.view()), &scope);
    }
    return byId;
}

// Where the reader yields nothing for paged, members, unread or pendingTodos, the scope falls back
// to false or an empty list.
SharedBrainScope SharedBrainScope::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedBrainScope{
        .id = in.required<std::string>("id"),
        .token = in.required<std::string>("token"),
        .name = in.required<std::string>("name"),
        .color = in.required<std::string>("color"),
        .emoji = in.optional<std::string>("emoji"),
        .role = in.required<std::string>("role"),
        .keyEpoch = in.required<std::int64_t>("keyEpoch"),
        .revision = in.required<std::int64_t>("revision"),
        .wrap = in.optional<BrainKeyWrap>("wrap"),
        .rows = in.required<VaultSnapshot>("rows"),
        .paged = in.lenient<bool>("paged").value_or(false),
        .members =
            in.lenient<std::vector<SharedBrainMemberView>>("members").value_or(std::vector<SharedBrainMemberView>{}),
        .unread = in.lenient<bool>("unread").value_or(false),
        .pendingTodos =
            in.lenient<std::vector<PendingSharedTodo>>("pendingTodos").value_or(std::vector<PendingSharedTodo>{}),
    };
}

// The key names must stay equal to those fromJSON reads. An absent emoji or wrap is left out, and
// fromJSON reads both as optional.
JSONValue SharedBrainScope::toJSON() const {
    return JSONObjectBuilder(14)
        .add("id", id)
        .add("token", token)
        .add("name", name)
        .add("color", color)
        .addIfPresent("emoji", emoji)
        .add("role", role)
        .add("keyEpoch", keyEpoch)
        .add("revision", revision)
        .addIfPresent("wrap", wrap)
        .add("rows", rows)
        .add("paged", paged)
        .add("members", members)
        .add("unread", unread)
        .add("pendingTodos", pendingTodos)
        .build();
}

// Written out by hand so that texts go through textEqual. A new field must be added here as well,
// or two scopes that differ only in it would compare equal. Revision, rows and pending check-offs
// count here, though the poll's comparison with a view ignores them.
bool operator==(const SharedBrainScope& a, const SharedBrainScope& b) {
    return textEqual(a.id, b.id) && textEqual(a.token, b.token) && textEqual(a.name, b.name) &&
           textEqual(a.color, b.color) && textEqual(a.emoji, b.emoji) && textEqual(a.role, b.role) &&
           a.keyEpoch == b.keyEpoch && a.revision == b.revision && a.wrap == b.wrap && a.rows == b.rows &&
           a.paged == b.paged && a.members == b.members && a.unread == b.unread && a.pendingTodos == b.pendingTodos;
}

}  // namespace vevu
