/*
 * Decides whether the listed brains still match the local scopes, and whether the next reminder
 * pass is due. The counts and the id map are checked first, then the walk over the list stops at
 * the first view that differs. Nothing is stored here: the caller supplies the missing keys, the
 * last pass time and the current time.
 */
#include "shared/SharedBrainPoll.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"

namespace vevu::SharedBrainPoll {

namespace {

bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Presence is compared first, so an empty a means b is empty too, and *b is read only when
    // both hold text.
    return a.has_value() == b.has_value() && (!a || textEqual(*a, *b));
}

bool viewMatchesScope(const SharedBrainView& view, const SharedBrainScope& scope) {
    return scope.keyEpoch == view.keyEpoch && textEqual(scope.name, view.name) && textEqual(scope.color, view.color) &&
           sameOptionalText(scope.emoji, view.emoji) && textEqual(scope.role, view.role) &&
           textEqual(scope.token, view.token) && scope.wrap == view.wrap && scope.members == view.members &&
           scope.unread == view.unread;
}

bool waitsToBeLetIn(const SharedBrainView& view) {
    return std::ranges::any_of(view.invites, [](const SharedBrainInviteView& invite) { return invite.ready(); });
}

}  // namespace

bool unchanged(const std::vector<SharedBrainView>& list, const std::vector<SharedBrainScope>& local, bool rereading,
               const IdSet& missingKeys) {
    if (rereading || list.size() != local.size()) return false;
    const IdMap<const SharedBrainScope*> byId = SharedBrainScope::firstById(local);
    // firstById keeps one entry per id, so two local scopes sharing an id leave the map shorter
    // than the list and force a pull.
    if (byId.size() != list.size()) return false;
    return std::ranges::all_of(list, [&](const SharedBrainView& view) {
        const auto* scope = findId(byId, view.id);
        return scope && !missingKeys.contains(view.id) && !view.snapshot && !waitsToBeLetIn(view) &&
               viewMatchesScope(view, **scope);
    });
}

// With a last pass at 1000, a now of 1899 is not due and 1900 is. A clock set back gives a
// negative difference, which is not due either.
bool remindersDue(std::optional<double> last, double now) { return !last || now - *last >= remindersEvery; }

}  // namespace vevu::SharedBrainPoll
