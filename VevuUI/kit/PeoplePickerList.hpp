// The person picker of a thought: find a person to link, unlink one, or add
// a new person from the typed name. Rows show the person's avatar and name;
// an empty query lists the linked people first, then the most recently used
// others (catalog/ThoughtPickers.hpp holds the rules).
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "kit/ThoughtPickerList.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

class PeoplePickerList : public ThoughtPickerList {
public:
    static constexpr std::size_t rowLimit = 8;
    static constexpr double avatarSize = 22;

    // `chosen` are the linked people in link order; `typed` the ids the
    // thought's text mentions.
    PeoplePickerList(std::vector<VaultPerson> people, std::vector<std::string> chosen,
                     std::unordered_set<std::string> typed, Toggle toggle, Create create, QWidget* parent = nullptr);

    // The owner's new values; the typed query stays.
    void setValues(std::vector<VaultPerson> people, std::vector<std::string> chosen,
                   std::unordered_set<std::string> typed);

protected:
    [[nodiscard]] Shown compute(const std::string& query) const override;
    [[nodiscard]] QWidget* makeIcon(const Entry& entry) const override;

private:
    std::vector<VaultPerson> people_;
    std::vector<std::string> chosen_;
    std::unordered_set<std::string> chosenIds_;
    std::unordered_set<std::string> typedIds_;
};

}  // namespace vevu
