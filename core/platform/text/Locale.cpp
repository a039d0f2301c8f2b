/*
 * Asks ICU for the current default locale and returns its name.
 */
#include "platform/text/Locale.hpp"

#include <unicode/locid.h>

namespace vevu::text {

std::string defaultLocaleId() { return icu::Locale::getDefault().getName(); }

}  // namespace vevu::text
