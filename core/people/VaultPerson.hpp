// A person the user keeps in the vault, opened: name, work details, labelled
// addresses and numbers, websites, photo and files. Stored rows seal each
// personal field on its own (see VaultPeople).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "people/LabeledContact.hpp"
#include "people/PersonFile.hpp"

namespace vevu {

struct VaultPerson {
    // "person-" and a UUID, or "person-" and a normalised e-mail address.
    std::string id{};
    std::string name{};  // never empty in a person read from a row
    std::optional<std::string> company{};
    std::optional<std::string> title{};  // job title
    std::vector<LabeledContact> labeledEmails{};
    std::vector<LabeledContact> phones{};
    std::vector<std::string> websites{};    // as entered
    std::optional<std::string> birthday{};  // free text, as entered
    std::optional<std::string> notes{};
    std::optional<PersonFile> avatar{};
    std::vector<PersonFile> files{};
    std::string source = "manual";       // where the person came from
    std::optional<double> lastUsedAt{};  // ms since 1970; pickers order people by it
    double createdAt = 0;
    double updatedAt = 0;

    // The fields of a person, with the e-mail addresses as plain texts.
    struct Init {
        std::string id{};
        std::string name{};
        std::optional<std::string> company{};
        std::optional<std::string> title{};
        std::vector<std::string> emails{};
        std::vector<LabeledContact> phones{};
        std::vector<std::string> websites{};
        std::optional<std::string> birthday{};
        std::optional<std::string> notes{};
        std::optional<PersonFile> avatar{};
        std::vector<PersonFile> files{};
        std::string source = "manual";
        std::optional<double> lastUsedAt{};
        double createdAt = 0;
        double updatedAt = 0;
    };

    // Every field as given, each address becoming a contact labelled "email"
    // whose id is "contact-" and the normalised address.
    [[nodiscard]] static VaultPerson make(Init init);

    // The addresses' values trimmed, empty ones left out, in order.
    [[nodiscard]] std::vector<std::string> emails() const;

    // Every field; texts by canonical equivalence.
    friend bool operator==(const VaultPerson& a, const VaultPerson& b);
};

}  // namespace vevu
