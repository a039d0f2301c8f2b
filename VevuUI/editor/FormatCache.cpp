/*
 * Keeps two bounded lists, one of character formats and one of block formats; a miss builds the
 * format and appends it. The references handed out point into these vectors, so a later miss on
 * the same list can invalidate them. Fonts are not part of the key, so format() compares them
 * before it searches.
 */
#include "editor/FormatCache.hpp"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

#include "editor/RichFormats.hpp"

namespace vevu {

const QTextCharFormat& FormatCache::format(const RunLook& look, const std::optional<std::string>& link,
                                           Appearance appearance) {
    const QFont applicationFont = QGuiApplication::font();
    if (applicationFont != applicationFont_) {
        entries_.clear();
        applicationFont_ = applicationFont;
    }
    // Only monospaced looks show the fixed font.
    if (look.monospaced) {
        const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (fixedFont != fixedFont_) {
            // fixedFont_ may lag while only other looks are asked for, but this check runs before
            // each monospaced lookup.
            std::erase_if(entries_, [](const Entry& entry) { return entry.look.monospaced; });
            fixedFont_ = fixedFont;
        }
    }
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.appearance == appearance && entry.look == look && entry.link == link;
    });
    if (found != entries_.end()) return found->format;
    // The list is emptied whole: the 65th distinct format drops the 64 before it and stands alone.
    if (entries_.size() >= capacity) entries_.clear();
    entries_.push_back({look, link, appearance, charFormat(look, link, appearance)});
    return entries_.back().format;
}

const QTextBlockFormat& FormatCache::blockFormat(const ParagraphMetrics& metrics, Qt::LayoutDirection direction) {
    const auto found = std::find_if(blocks_.begin(), blocks_.end(), [&](const BlockEntry& entry) {
        return entry.direction == direction && entry.metrics == metrics;
    });
    if (found != blocks_.end()) return found->format;
    if (blocks_.size() >= capacity) blocks_.clear();
    // The qualifier is needed because the member function hides the free one of the same name.
    QTextBlockFormat format = vevu::blockFormat(metrics);
    format.setLayoutDirection(direction);
    blocks_.push_back({metrics, direction, std::move(format)});
    return blocks_.back().format;
}

}  // namespace vevu
