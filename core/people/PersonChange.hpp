// What the person editor hands to the vault's person update: the editable
// fields of one person, every text non-optional (empty meaning "not set").
// The editor writes into it as the user types and never cleans anything;
// applying the change does the cleaning.
#pragma once

#include <string>
#include <vector>

#include "people/LabeledContact.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

struct PersonChange {
    std::string name{};
    std::string company{};
    std::string title{};     // job title
    std::string birthday{};  // as typed
    std::string notes{};
    std::vector<LabeledContact> emails{};
    std::vector<LabeledContact> phones{};
    std::vector<std::string> websites{};

    // The person's fields for the editor: the name as stored, each absent
    // company, title, birthday or notes as "", the labelled addresses, phones
    // and websites exactly as stored.
    [[nodiscard]] static PersonChange from(const VaultPerson& person);

    // The person with this change applied and `updatedAt` set to `now`:
    //  - the name trimmed (white space and line ends); a blank name keeps the
    //    stored one, since a person never loses its name;
    //  - company, title, birthday and notes trimmed, a blank one cleared;
    //  - e-mail addresses and phones in the change's order with each value
    //    trimmed and blank ones dropped, ids and labels kept as given;
    //  - websites trimmed, blank ones dropped.
    // Everything else (id, photo, files, source, last use, creation time)
    // stays. The caller passes the whole-millisecond time it stamps with and
    // rewrites mentions after a rename.
    [[nodiscard]] VaultPerson applied(const VaultPerson& person, double now) const;

    // Every field; texts by canonical equivalence.
    friend bool operator==(const PersonChange& a, const PersonChange& b);
};

}  // namespace vevu
