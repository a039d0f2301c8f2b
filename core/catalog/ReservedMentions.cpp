#include "catalog/ReservedMentions.hpp"

#include <string>
#include <unordered_set>

#include "people/TextMatch.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::ReservedMentions {

bool contains(std::string_view name) {
    // Built once, on first use; static initialisation is thread-safe.
    static const std::unordered_set<std::string_view> reserved(names.begin(), names.end());
    std::string trimmed = text::trimSpacesAndLineEnds(name);
    if (!trimmed.empty() && trimmed.front() == '@') trimmed.erase(0, 1);
    return reserved.contains(lowerNfc(trimmed));
}

}  // namespace vevu::ReservedMentions
