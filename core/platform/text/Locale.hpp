// The process's default locale, which the app sets to the user's locale at
// start; formatting and comparison that name no locale follow it.
#pragma once

#include <string>

namespace vevu::text {

// Its ICU identifier ("en_US", "de_DE").
[[nodiscard]] std::string defaultLocaleId();

}  // namespace vevu::text
