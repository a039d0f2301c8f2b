// Merging several records of one person into a keeper: which single-valued
// fields disagree (so the user can choose), and the merged person built from
// the keeper, the others and those choices. Pure; nothing here fails.
//
// "All people" below is the keeper followed by the sources in their order.
// The sources are taken as given: the merge write leaves the keeper's own id
// out of them before it calls.
#pragma once

#include <string>
#include <vector>

#include "people/LabeledContact.hpp"
#include "people/PersonMergeConflict.hpp"
#include "people/PersonMergeField.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::PeopleRules {

// The fields whose values differ, in the order name, company, title,
// birthday, notes, photo. A text field conflicts when the people holding a
// non-blank value hold at least two different values once trimmed (so
// "Acme" and " Acme " agree, "Acme" and "ACME" do not); every holder gets a
// choice, repeats included. Photos conflict whenever two people have one,
// even the same picture; a photo's choice reads its file name, or the
// person's name when the file has none.
[[nodiscard]] std::vector<PersonMergeConflict> conflicts(const VaultPerson& keeper,
                                                         const std::vector<VaultPerson>& sources);

// The person whose value of `field` the merge takes: the first of `all`
// with the id the resolution names (the keeper when nobody has it); without
// a resolution entry, the only person holding a non-blank value, or the
// keeper when none or several do. A copy, so that a list made for the call
// may go away.
[[nodiscard]] VaultPerson mergeSource(PersonMergeField field, const PersonMergeResolution& resolution,
                                      const std::vector<VaultPerson>& all, const VaultPerson& keeper);

// `kept` followed by the contacts of `added` that are new. Values are
// cleaned first: an address wrapped in quotes loses them and is lower-cased,
// anything else is only trimmed. An added contact is left out when its value
// is blank, names an automated mailbox, or matches a value already listed
// ignoring case and quotes; one without an id gets the id its value makes.
// Nothing of `kept` is dropped. Used for e-mail addresses and phones alike.
[[nodiscard]] std::vector<LabeledContact> mergedContacts(const std::vector<LabeledContact>& kept,
                                                         const std::vector<LabeledContact>& added);

// The websites trimmed, blank ones dropped, and each address once ignoring
// case; the first spelling stays, order kept.
[[nodiscard]] std::vector<std::string> uniqueWebsites(const std::vector<std::string>& websites);

// The keeper with the others merged in, stamped `now`; keeps the keeper's
// id and creation time. Photo and text fields come from mergeSource (names
// without edge quotes, other texts trimmed, blank ones cleared); every photo
// not chosen stays on as a file, files are listed once per id; addresses and
// phones are combined with mergedContacts, websites with uniqueWebsites; the
// source is "manual" when anyone's is; the last use is the latest anyone's.
[[nodiscard]] VaultPerson merge(const VaultPerson& keeper, const std::vector<VaultPerson>& sources,
                                const PersonMergeResolution& resolution, double now);

}  // namespace vevu::PeopleRules
