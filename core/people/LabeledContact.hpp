// One e-mail address or phone number of a person, with the label the user
// gave it ("work", "mobile", or any text of their own).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

struct LabeledContact {
    // Within the person: a stored contact keeps its own id; otherwise
    // "contact-" and the cleaned value (see PeopleRules::labeledContact).
    std::string id;
    std::string value;  // trimmed, otherwise as typed
    std::string label;

    // The labels offered for each kind, in menu order.
    static constexpr std::array<std::string_view, 4> emailLabels{"email", "work", "personal", "other"};
    static constexpr std::array<std::string_view, 4> phoneLabels{"mobile", "work", "home", "other"};
    // The label of an address or number that comes without one.
    static constexpr std::string_view defaultEmailLabel = "email";
    static constexpr std::string_view defaultPhoneLabel = "mobile";

    // Exactly "id", "value" and "label", all three strings and required.
    // Throws JSONDecodeError.
    [[nodiscard]] static LabeledContact fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    // All three fields, by canonical equivalence.
    friend bool operator==(const LabeledContact& a, const LabeledContact& b);
};

}  // namespace vevu

template <>
struct std::hash<vevu::LabeledContact> {
    [[nodiscard]] std::size_t operator()(const vevu::LabeledContact& contact) const;
};
