/*
 * Reads stamps out of untyped JSON rows, with stampNumber as the one reader so both time members
 * obey the same rule.
 */
#include "merge/RowStamps.hpp"

#include "model/JSONNumberText.hpp"

namespace vevu::VaultMerge {

std::optional<double> stampNumber(const JSONValue* value) { return finiteNumber(value); }

double jsonRowStamp(const JSONValue& row) {
    if (const std::optional<double> updated = stampNumber(row.find("updatedAt"))) return *updated;
    return stampNumber(row.find("createdAt")).value_or(0);
}

}  // namespace vevu::VaultMerge
