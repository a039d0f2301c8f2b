// A person as a thought card shows them: a chip with the name, which opens
// the person's stream by id.
#pragma once

#include <string>

namespace vevu {

struct CardPerson {
    std::string id;
    std::string name;

    bool operator==(const CardPerson&) const = default;
};

}  // namespace vevu
