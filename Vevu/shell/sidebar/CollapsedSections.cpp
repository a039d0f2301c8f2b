/*
 * Keeps the collapsed groups as a set of keys and converts it to and from the comma-joined
 * setting. A stored toggle reads, flips and writes back the whole set.
 */
#include "Vevu/shell/sidebar/CollapsedSections.hpp"

#include <algorithm>

#include "model/JSONValue.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

CollapsedSections CollapsedSections::parse(std::string_view stored) {
    CollapsedSections sections;
    std::size_t start = 0;
    // With "tags,,people" the pieces end at 4, 5 and 12; the empty one at 5 is skipped, and start
    // becomes 13, past the size of 12, which ends the loop.
    while (start <= stored.size()) {
        const std::size_t comma = std::min(stored.find(',', start), stored.size());
        if (comma > start) sections.keys_.emplace(stored.substr(start, comma - start));
        start = comma + 1;
    }
    return sections;
}

CollapsedSections CollapsedSections::read(const SettingsStore& settings) {
    const auto stored = settings.value(collapsedSectionsSettingsKey);
    const std::string* text = stored ? stored->stringValue() : nullptr;
    if (text == nullptr) return {};
    return parse(*text);
}

void CollapsedSections::toggle(std::string_view key) {
    const std::string wanted(key);
    // erase returns 0 when the key was absent, which is when it must be added.
    if (keys_.erase(wanted) == 0) keys_.insert(wanted);
}

std::string CollapsedSections::text() const {
    std::string joined;
    for (const std::string& key : keys_) {
        if (!joined.empty()) joined += ',';
        joined += key;
    }
    return joined;
}

void CollapsedSections::toggleStored(SettingsStore& settings, std::string_view key) {
    CollapsedSections sections = read(settings);
    sections.toggle(key);
    settings.setValue(collapsedSectionsSettingsKey, JSONValue(sections.text()));
}

}  // namespace vevu
