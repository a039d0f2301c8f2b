// How one synchronised preference is decided when two copies of the settings
// meet, each side bringing its value and the time it last changed.
#pragma once

#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu::VaultMerge::detail {

struct PreferenceSide {
    const JSONValue* value;  // nullptr: the key is missing
    double stamp;            // 0 when the side has no change time for it
};

struct PreferenceDecision {
    const JSONValue* value;  // nullptr: the key is removed
    double stamp;            // recorded only when greater than 0
};

// The first rule that applies decides:
//  - no times on either side, "preferredName": the one name that is not
//    blank (missing, null, or only spaces and line ends), with
//    `resolutionStamp`; else the base side's value, with no stamp;
//  - no times on either side, "activeThemeId": the one theme that is not
//    the default (missing, null, "" or "theme-ink"), likewise;
//  - exactly one side holds a real value (neither missing nor null): that
//    value, with its side's stamp; a missing or null value never replaces a
//    real one, whatever the stamps;
//  - different stamps: the value of the later side, with its stamp;
//  - equal stamps above 0: the base side's value, with that stamp;
//  - otherwise the base side's value, with no stamp.
// The two named preferences are settled before the others so that a name
// or theme chosen on one device alone is recorded as decided.
[[nodiscard]] PreferenceDecision decidePreference(std::string_view key, PreferenceSide local, PreferenceSide remote,
                                                  bool remoteIsBase, double resolutionStamp);

}  // namespace vevu::VaultMerge::detail
