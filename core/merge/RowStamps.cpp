#include "merge/RowStamps.hpp"

#include "model/JSONNumberText.hpp"

namespace vevu::VaultMerge {

std::optional<double> stampNumber(const JSONValue* value) {
    if (!value) return std::nullopt;
    if (value->isNumber()) {
        const double number = *value->numberValue();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    if (const std::string* text = value->stringValue()) return finiteDecimalFromText(*text);
    return std::nullopt;
}

double jsonRowStamp(const JSONValue& row) {
    if (const std::optional<double> updated = stampNumber(row.find("updatedAt"))) return *updated;
    return stampNumber(row.find("createdAt")).value_or(0);
}

}  // namespace vevu::VaultMerge
