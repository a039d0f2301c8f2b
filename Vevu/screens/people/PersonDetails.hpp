// What a person's page shows of the person in view mode, as plain values:
// the contact links (e-mail addresses, phone numbers, websites, each with
// the address it opens), the subtitle and the count of files kept.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "people/VaultPerson.hpp"

namespace vevu::person_details {

// One contact as a link: the text shown as stored, its label and the
// address a click opens.
struct ContactLink {
    std::string text;
    std::string label;
    std::string url;

    friend bool operator==(const ContactLink&, const ContactLink&) = default;
};

// "tel:" followed by the numeric characters of the number and its "+"
// signs, in order; blanks, brackets, hyphens and dots are dropped.
[[nodiscard]] std::string phoneURL(std::string_view number);
// The website itself when it holds "://" anywhere, else "https://" and it.
[[nodiscard]] std::string websiteURL(std::string_view website);

// Every labelled e-mail address ("mailto:" and the address as stored), then
// every phone number, then every website (labelled "website"); a contact
// whose address does not parse as a URL is left out.
[[nodiscard]] std::vector<ContactLink> contactLinks(const VaultPerson& person);

// The title and the company, those present, joined by ", "; empty when
// neither is.
[[nodiscard]] QString subtitle(const VaultPerson& person);

// "1 file", "3 files"; empty for none.
[[nodiscard]] QString fileCount(std::size_t files);

}  // namespace vevu::person_details
