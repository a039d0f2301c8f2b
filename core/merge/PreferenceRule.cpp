/*
 * Settles one preference at a time from two value and stamp pairs, as a chain of early returns in
 * which the order of the tests is the priority of the rules. The base side is only the last
 * resort, and the returned value points into the caller's JSON, which must outlive the decision.
 */
#include "merge/PreferenceRule.hpp"

#include <optional>

#include "platform/text/Trim.hpp"

namespace vevu::VaultMerge::detail {
namespace {

bool isReal(const JSONValue* value) { return value && !value->isNull(); }

// A value that is not text, such as a number, has no text to trim and so counts as a name.
bool isBlankName(const JSONValue* value) {
    if (!isReal(value)) return true;
    const std::string* text = value->stringValue();
    return text && text::trim(*text, text::TrimSet::spacesAndLineEnds).empty();
}

// Text is not trimmed here, so a theme of one space counts as chosen.
bool isDefaultTheme(const JSONValue* value) {
    if (!isReal(value)) return true;
    const std::string* text = value->stringValue();
    return text && (text->empty() || *text == "theme-ink");
}

// Without change times on either side, the one side whose value is not a
// placeholder wins; nothing when both or neither are.
template <class IsPlaceholder>
std::optional<PreferenceSide> onlyMeaningful(PreferenceSide local, PreferenceSide remote,
                                             const IsPlaceholder& isPlaceholder) {
    const bool localMeaningful = !isPlaceholder(local.value);
    const bool remoteMeaningful = !isPlaceholder(remote.value);
    if (localMeaningful == remoteMeaningful) return std::nullopt;
    return localMeaningful ? local : remote;
}

}  // namespace

PreferenceDecision decidePreference(std::string_view key, PreferenceSide local, PreferenceSide remote,
                                    bool remoteIsBase, double resolutionStamp) {
    const PreferenceSide base = remoteIsBase ? remote : local;
    const bool undated = local.stamp == 0 && remote.stamp == 0;
    if (undated && (key == "preferredName" || key == "activeThemeId")) {
        const auto meaningful = key == "preferredName" ? onlyMeaningful(local, remote, isBlankName)
                                                       : onlyMeaningful(local, remote, isDefaultTheme);
        if (meaningful) return {meaningful->value, resolutionStamp};
        return {base.value, 0};
    }
    // A local value missing at stamp 200 against a remote "x" at 100 gives "x" with 100. This must
    // come before the stamps are compared, or the later removal would win.
    if (isReal(local.value) != isReal(remote.value)) {
        const PreferenceSide real = isReal(local.value) ? local : remote;
        return {real.value, real.stamp};
    }
    // Here both sides are real or neither is, so between a null and a missing key the later stamp
    // decides too.
    if (local.stamp != remote.stamp) {
        const PreferenceSide later = local.stamp > remote.stamp ? local : remote;
        return {later.value, later.stamp};
    }
    return {base.value, base.stamp};
}

}  // namespace vevu::VaultMerge::detail
