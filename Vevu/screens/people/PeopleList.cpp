/*
 * Computes the whole view from its arguments and changes none of them. The selection is pruned
 * first, then one walk in name order filters, removes repeated ids and builds rows, and the button
 * states follow from the results.
 */
#include "Vevu/screens/people/PeopleList.hpp"

#include <unordered_set>

#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

// Keeps the selected ids that still belong to a person. The hash set takes one pass over the
// people instead of one per selected id.
std::set<std::string> liveSelection(const std::vector<VaultPerson>& people, const std::set<std::string>& selection) {
    if (selection.empty()) return {};
    std::unordered_set<std::string> ids;
    ids.reserve(people.size());
    for (const VaultPerson& person : people) ids.insert(person.id);
    std::set<std::string> live;
    for (const std::string& id : selection) {
        if (ids.contains(id)) live.insert(id);
    }
    return live;
}

}  // namespace

PeopleListView derivePeopleList(const std::vector<VaultPerson>& people, const PeopleIndex& index,
                                const IdMap<std::size_t>& counts, const PeopleListState& state) {
    PeopleListView view;
    view.selection = liveSelection(people, state.selection);
    const std::string form = state.filter.empty() ? std::string() : PeopleIndex::searchForm(state.filter);
    // Two rows with one id show the first one only.
    std::unordered_set<std::string_view> shownIds;
    for (const std::size_t position : index.byName()) {
        // Skips positions left over from an index built for a longer list.
        if (position >= people.size()) continue;
        if (!state.filter.empty() && !index.matches(position, form)) continue;
        const VaultPerson& person = people[position];
        // The set holds views into the people's own ids, which outlive it.
        if (!shownIds.insert(person.id).second) continue;
        const auto counted = counts.find(person.id);
        PersonRow row{
            .position = position, .count = counted == counts.end() ? 0 : counted->second, .selected = std::nullopt};
        if (state.selecting) {
            // Only shown rows reach mergeIds. With A and B selected and a filter showing just A,
            // mergeIds holds A while deleteIds holds both.
            row.selected = view.selection.contains(person.id);
            if (*row.selected) view.mergeIds.push_back(person.id);
        }
        view.rows.push_back(row);
    }
    if (view.rows.empty()) view.empty = people.empty() ? PeopleEmpty::noPeople : PeopleEmpty::nothingMatches;
    view.selectEnabled = !people.empty();
    // A name of blanks alone leaves Add disabled.
    view.addEnabled = !text::trim(state.newName, text::TrimSet::spacesAndLineEnds).empty();
    view.selectedCount = view.selection.size();
    view.mergeEnabled = view.selectedCount >= 2;
    view.deleteEnabled = view.selectedCount >= 1;
    view.deleteIds.assign(view.selection.begin(), view.selection.end());
    return view;
}

}  // namespace vevu
