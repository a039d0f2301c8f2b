// A brain: a notebook of the vault. Every thought and todo is filed in one.
// Brains form a tree through `parentId` and travel in clear (no sealed
// field). A brain, or a brain above it, with a `sharedId` belongs to that
// shared brain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JSONValue.hpp"
#include "model/Nestable.hpp"

namespace vevu {

struct Brain {
    std::string id;
    std::string name = "Brain";
    std::string color = "#6B756E";  // "#" and six hexadecimal digits
    std::optional<std::string> emoji;
    std::optional<std::string> parentId;  // absent at the top level
    double createdAt = 0;                 // ms since 1970
    std::optional<std::string> sharedId;
    std::optional<std::string> sharedRole;  // as the service names it
    std::optional<std::string> sharedToken;
    std::optional<std::int64_t> keyEpoch;  // brain key the shared records are sealed with
    std::optional<std::int64_t> sharedRevision;
    std::optional<double> archivedAt;  // absent while active

    // A personal brain: the sharing fields and `archivedAt` absent.
    [[nodiscard]] static Brain personal(std::string id, std::string name, std::string color,
                                        std::optional<std::string> emoji, std::optional<std::string> parentId,
                                        double createdAt);

    // Archived whenever `archivedAt` is present, whatever its value (0 too).
    [[nodiscard]] bool isArchived() const noexcept { return archivedAt.has_value(); }

    // Reading is forgiving where old rows differ and strict where a wrong
    // type means a broken row:
    //  - "id" must be a string;
    //  - "name"/"color" missing or null take "Brain"/"#6B756E", another type
    //    fails; the optional strings fail on another type;
    //  - "createdAt" is any number, anything else gives 0;
    //  - "keyEpoch"/"sharedRevision" must be integral numbers in range when
    //    present (12.0 is 12; 2.5, "3" and 1e300 fail);
    //  - "archivedAt" that is not a number reads as absent.
    // Throws JSONDecodeError.
    [[nodiscard]] static Brain fromJSON(const JSONValue& json);
    // Declaration order; absent optionals are left out.
    [[nodiscard]] JSONValue toJSON() const;
    // The members of toJSON(), handed one by one to `out` (a
    // JSONObjectBuilder, or a writer with its add and addIfPresent), so that
    // the text writer need not build the object first.
    template <class Fields>
    void encodeFields(Fields& out) const;

    friend bool operator==(const Brain& a, const Brain& b);
};

template <class Fields>
void Brain::encodeFields(Fields& out) const {
    out.add("id", id)
        .add("name", name)
        .add("color", color)
        .addIfPresent("emoji", emoji)
        .addIfPresent("parentId", parentId)
        .add("createdAt", createdAt)
        .addIfPresent("sharedId", sharedId)
        .addIfPresent("sharedRole", sharedRole)
        .addIfPresent("sharedToken", sharedToken)
        .addIfPresent("keyEpoch", keyEpoch)
        .addIfPresent("sharedRevision", sharedRevision)
        .addIfPresent("archivedAt", archivedAt);
}

static_assert(Nestable<Brain>);

}  // namespace vevu
