/*
 * Holds the picker's inputs and turns them into rows for a query. setValues stores the lists,
 * derives the canonical id sets and the path table from them, and then calls rebuild. compute and
 * pathOf read only that stored state. The constructor goes through setValues too, so the derived
 * tables are filled the same way for first and later values.
 */
#include "kit/TagPickerList.hpp"

#include "catalog/MentionCatalog.hpp"
#include "kit/SymbolView.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

TagPickerList::TagPickerList(std::vector<Tag> pool, std::optional<std::vector<Tag>> all,
                             std::vector<std::string> chosen, std::unordered_set<std::string> typed, TagUsage usage,
                             Toggle toggle, Create create, QWidget* parent)
    : ThoughtPickerList(QStringLiteral("Find or add a tag"), QStringLiteral("No tags yet. Type a name to make one."),
                        std::move(toggle), std::move(create), parent) {
    setValues(std::move(pool), std::move(all), std::move(chosen), std::move(typed), std::move(usage));
}

void TagPickerList::setValues(std::vector<Tag> pool, std::optional<std::vector<Tag>> all,
                              std::vector<std::string> chosen, std::unordered_set<std::string> typed, TagUsage usage) {
    pool_ = std::move(pool);
    all_ = std::move(all);
    chosen_ = std::move(chosen);
    // Read from the member: the parameter was moved from just above and no longer holds the ids.
    chosenIds_ = canonicalIds(chosen_);
    typedIds_ = canonicalIds(typed);
    usage_ = std::move(usage);

    // The paths of the whole list at once; a repeated id keeps the path of
    // its first tag, as a lookup by id would.
    const std::vector<Tag>& tags = pathTags();
    // Runs after pool_ and all_ are assigned, because pathTags refers to one of them. The paths
    // come back in the order of the tags, which is why one index serves both below.
    const std::vector<std::string> paths = MentionCatalog::capturePaths(MentionCatalog::nodes(tags));
    paths_.clear();
    paths_.reserve(tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        paths_.try_emplace(canonicalText(tags[i].id), QString::fromStdString(paths[i]));
    }
    rebuild();
}

QString TagPickerList::pathOf(const std::string& id) const {
    // Uses the same canonical form as the keys made in setValues, so another spelling of an id
    // still finds its path.
    const auto found = paths_.find(canonicalText(id));
    return found == paths_.end() ? QString() : found->second;
}

ThoughtPickerList::Shown TagPickerList::compute(const std::string& query) const {
    Shown shown;
    for (const Tag& tag : ThoughtPickers::tagRows(query, pool_, chosen_, usage_, rowLimit, all_)) {
        shown.entries.push_back({tag.id, pathOf(tag.id), holds(chosenIds_, tag.id), holds(typedIds_, tag.id)});
    }
    shown.name = ThoughtPickers::searchText(query, "#");
    shown.canAdd = ThoughtPickers::canCreateTag(query, pool_, all_);
    // Without an offer to add, addLabel stays empty.
    if (shown.canAdd) {
        shown.addLabel = QStringLiteral("Add #") + QString::fromStdString(ThoughtPickers::newTagPath(query));
    }
    return shown;
}

QWidget* TagPickerList::makeIcon(const Entry& /*entry*/) const {
    auto* icon = new SymbolView(QStringLiteral("number"), TextStyle::body, ColorRole::secondary);
    icon->setMinimumWidth(iconFrameWidth);
    return icon;
}

}  // namespace vevu
