// Which groups of the window sidebar are collapsed, kept in the app's
// settings as the groups' keys sorted in code-point order and joined by
// ",". Anything stored there is read leniently (empty pieces and repeated
// keys mean nothing) and written back in that one form on the next toggle.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace vevu {

class SettingsStore;

inline constexpr std::string_view collapsedSectionsSettingsKey = "sidebarCollapsedSections";

// The keys of the collapsible groups.
namespace SidebarGroupKey {
inline constexpr std::string_view brains = "brains";
inline constexpr std::string_view shared = "shared";
inline constexpr std::string_view tags = "tags";
inline constexpr std::string_view people = "people";
}  // namespace SidebarGroupKey

class CollapsedSections {
public:
    // The keys in the stored text: split at ",", empty pieces dropped.
    [[nodiscard]] static CollapsedSections parse(std::string_view stored);
    // The stored value; empty when it is absent or not a string.
    [[nodiscard]] static CollapsedSections read(const SettingsStore& settings);

    [[nodiscard]] bool contains(std::string_view key) const { return keys_.contains(std::string(key)); }
    // Collapses an expanded group, expands a collapsed one.
    void toggle(std::string_view key);
    // The canonical text: sorted, joined by ",".
    [[nodiscard]] std::string text() const;

    // Flips the group in the stored value and stores the canonical text.
    static void toggleStored(SettingsStore& settings, std::string_view key);

private:
    std::set<std::string> keys_;  // std::less on bytes: code-point order for UTF-8
};

}  // namespace vevu
