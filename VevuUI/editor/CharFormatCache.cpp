/*
 * Finds a character format by look, link and appearance in a linear list and builds it with
 * charFormat() on a miss. The fonts are not part of that key, so a change of either one empties
 * the list before the search.
 */
#include "editor/CharFormatCache.hpp"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

#include "editor/RichFormats.hpp"

namespace vevu {

const QTextCharFormat& CharFormatCache::format(const RunLook& look, const std::optional<std::string>& link,
                                               Appearance appearance) {
    const QFont applicationFont = QGuiApplication::font();
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (applicationFont != applicationFont_ || fixedFont != fixedFont_) {
        entries_.clear();
        applicationFont_ = applicationFont;
        fixedFont_ = fixedFont;
    }
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.appearance == appearance && entry.look == look && entry.link == link;
    });
    if (found != entries_.end()) return found->format;
    // Clearing or growing the list invalidates references returned earlier.
    if (entries_.size() >= capacity) entries_.clear();
    entries_.push_back({look, link, appearance, charFormat(look, link, appearance)});
    return entries_.back().format;
}

}  // namespace vevu
