// The tag picker of a thought: find a tag to link, unlink one, or make a new
// tag from the typed path. Rows show "#"-less capture paths such as
// work/plans, resolved over `all` (over the pool when `all` is absent); an
// empty query lists the linked tags first, then the others by use.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalog/ThoughtPickers.hpp"
#include "kit/ThoughtPickerList.hpp"
#include "model/Tag.hpp"

namespace vevu {

class TagPickerList : public ThoughtPickerList {
public:
    static constexpr std::size_t rowLimit = 8;
    static constexpr int iconFrameWidth = 22;

    // `pool` are the tags that may be linked, `all` the tags parent paths are
    // read in; `chosen` the linked tag ids, `usage` how many thoughts use
    // each tag, `typed` the ids the thought's text mentions.
    TagPickerList(std::vector<Tag> pool, std::optional<std::vector<Tag>> all, std::vector<std::string> chosen,
                  std::unordered_set<std::string> typed, TagUsage usage, Toggle toggle, Create create,
                  QWidget* parent = nullptr);

    // The owner's new values; the typed query stays.
    void setValues(std::vector<Tag> pool, std::optional<std::vector<Tag>> all, std::vector<std::string> chosen,
                   std::unordered_set<std::string> typed, TagUsage usage);

    // The capture path shown for a tag id: "" for an id not in `all`.
    [[nodiscard]] QString pathOf(const std::string& id) const;

protected:
    [[nodiscard]] Shown compute(const std::string& query) const override;
    [[nodiscard]] QWidget* makeIcon(const Entry& entry) const override;

private:
    [[nodiscard]] const std::vector<Tag>& pathTags() const { return all_ ? *all_ : pool_; }

    std::vector<Tag> pool_;
    std::optional<std::vector<Tag>> all_;
    std::vector<std::string> chosen_;
    std::unordered_set<std::string> chosenIds_;
    std::unordered_set<std::string> typedIds_;
    TagUsage usage_;
    // Every tag's capture path by canonical id, read once per set of values.
    std::unordered_map<std::string, QString> paths_;
};

}  // namespace vevu
