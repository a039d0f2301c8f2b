/*
 * Checks how a zone is chosen for an account: the trimmed device zone comes back when the stored
 * zone is absent or blank and the device zone has 1 to 80 characters; otherwise the result is
 * nullopt.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/AccountTimeZone.hpp"

namespace {

using vevu::AccountTimeZone::seedZone;

TEST(AccountTimeZone, SeedsTheDeviceZoneOnlyForAnAccountWithoutOne) {
    const std::string eighty(80, 'Z');
    std::string accented;  // 80 characters of two code points each
    // Each round adds three bytes, an e and the combining accent U+0301, so the text has 240 bytes
    // and 160 code points; a limit of 80 counted in either unit would refuse it.
    for (int i = 0; i < 80; ++i) accented += "e\xCC\x81";
    struct Case {
        std::optional<std::string> stored;
        std::string device;
        std::optional<std::string> seeded;
    };
    for (const Case& c : std::vector<Case>{
             {std::nullopt, "Europe/Berlin", "Europe/Berlin"},
             {" \t\n", "Europe/Berlin", "Europe/Berlin"},  // a blank zone is no zone
             {"", "Europe/Berlin", "Europe/Berlin"},
             {"America/New_York", "Europe/Berlin", std::nullopt},
             {"x", "", std::nullopt},
             {std::nullopt, " Europe/Berlin\n", "Europe/Berlin"},
             {std::nullopt, "", std::nullopt},
             {std::nullopt, " \u2028 ", std::nullopt},
             {std::nullopt, eighty, eighty},
             {std::nullopt, eighty + "Z", std::nullopt},
             {std::nullopt, accented, accented},          // characters count, not bytes
             {std::nullopt, "Not/A_Zone", "Not/A_Zone"},  // not checked against the known zones
         }) {
        EXPECT_EQ(seedZone(c.stored, c.device), c.seeded) << c.stored.value_or("(none)") << " / " << c.device;
    }
}

}  // namespace
