// The page the app opens at start: a kind of page ("today", or "brain" for
// one brain) and the brain to open for that kind. Other clients may add
// keys; they are kept in `unknown` and written back.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct HomePageSetting {
    std::optional<std::string> kind;
    std::optional<std::string> brainId;  // when `kind` names a brain
    // Every other key, as received.
    JSONObject unknown;

    HomePageSetting() = default;
    HomePageSetting(std::optional<std::string> pageKind, std::optional<std::string> pageBrainId)
        : kind(std::move(pageKind)), brainId(std::move(pageBrainId)) {}

    // "kind" and "brainId" are strings or absent (null reads as absent); a
    // value of another type fails the whole setting. Throws JSONDecodeError.
    [[nodiscard]] static HomePageSetting fromJSON(const JSONValue& json);
    // "kind", "brainId" when present, then the unknown keys that are not
    // one of those two.
    [[nodiscard]] JSONValue toJSON() const;

    // All three fields; texts by canonical equivalence.
    friend bool operator==(const HomePageSetting& a, const HomePageSetting& b);
};

}  // namespace vevu
