// What every test binary pins before its first test: the process time zone
// and ICU's default locale and zone, so results never depend on the machine.
#pragma once

namespace vevu::fixtures {

// America/New_York and en_US; call before anything reads the clock or ICU.
void pinZoneAndLocale();

}  // namespace vevu::fixtures
