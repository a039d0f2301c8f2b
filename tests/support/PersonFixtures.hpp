// People for tests, built with only the fields a test cares about; the rest
// keep their defaults.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "people/VaultPerson.hpp"

namespace vevu::fixtures {

inline VaultPerson personNamed(std::string id, std::string name, std::vector<std::string> emails = {},
                               std::optional<std::string> company = std::nullopt) {
    return VaultPerson::make(
        {.id = std::move(id), .name = std::move(name), .company = std::move(company), .emails = std::move(emails)});
}

}  // namespace vevu::fixtures
