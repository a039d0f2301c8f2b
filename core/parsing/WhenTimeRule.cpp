#include "parsing/WhenTimeRule.hpp"

#include "parsing/CharacterBoundaries.hpp"
#include "parsing/DecimalText.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/StaticRegex.hpp"

namespace vevu::WhenParser::detail {

namespace {

// 1: hour, 2: minute, 3: am/pm marker ("5pm", "at 5:30 p.m.");
// 4, 5: "at" with hour and minute ("at 17:30");
// 6: "at" with an hour alone ("at 5").
// The "@" forms hold only right after a word character, where \b holds.
const text::StaticRegex timePattern(R"(\b(?:at\s+|@\s*)?(\d{1,2})(?::(\d{2}))?\s*(a\.?m\.?|p\.?m\.?)(?:\b|(?=\s|$)))"
                                    R"(|\b(?:at\s+|@\s*)(\d{1,2})(?::(\d{2}))\b)"
                                    R"(|\b(?:at\s+|@\s+)(\d{1,2})\b)",
                                    text::RegexOption::caseInsensitive);

std::u16string firstNonEmpty(const text::RegexMatch& match, std::u16string_view text,
                             std::initializer_list<std::size_t> groups) {
    for (const std::size_t group : groups) {
        std::u16string value = match.groupText(text, group);
        if (!value.empty()) return value;
    }
    return {};
}

bool isAfternoon(std::u16string marker) {
    std::erase(marker, u'.');
    return text::lowercased(std::u16string_view(marker)).starts_with(u"p");
}

}  // namespace

std::optional<TimeMatch> findTime(std::u16string_view text) {
    const std::optional<text::RegexMatch> match = parsing::detail::firstCharacterMatch(timePattern, text);
    if (!match) return std::nullopt;
    std::u16string minuteText = firstNonEmpty(*match, text, {2, 5});
    if (minuteText.empty()) minuteText = u"0";
    const std::optional<std::int64_t> hour =
        parsing::detail::readDigits(std::u16string_view(firstNonEmpty(*match, text, {1, 4, 6})));
    const std::optional<std::int64_t> minute = parsing::detail::readDigits(std::u16string_view(minuteText));
    // At most two digits each, so the values are small.
    if (!hour || !minute || *minute > 59) return std::nullopt;
    int h = static_cast<int>(*hour);
    const std::u16string marker = match->groupText(text, 3);
    if (!marker.empty()) {
        const bool afternoon = isAfternoon(marker);
        if (h == 12) {
            h = afternoon ? 12 : 0;
        } else if (afternoon) {
            h += 12;
        }
    }
    if (h > 23) return std::nullopt;
    return TimeMatch{h, static_cast<int>(*minute), match->range()};
}

}  // namespace vevu::WhenParser::detail
