// Registering a mobile number so that text messages become captures (and
// reminders can be texted): the texts the registration shows, the one
// international form of a typed number, which numbers the service takes and
// which it can text, how a number is shown, and the code the user types back.
//
// Numbers are what the user typed; nothing here logs them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/url/Url.hpp"

namespace vevu::TextVevu {

inline constexpr std::string_view regionUnavailable =
    "SMS is available for mobile numbers in North America, some of South America, and some of the EU.";

// The company that runs the service, as the consent text names it; the text
// puts a full stop after it, so the name ends without one.
inline constexpr std::string_view companyLegalName = "Vevu Labs LLC";

// The consent text shown before a number is registered.
[[nodiscard]] const std::string& disclosure();

// The support site's page of the countries served: "/capture/sms-countries"
// on the support origin.
[[nodiscard]] url::Url countriesURL();

// "+" followed by 8 to 15 digits, or none. Only "+" and the ASCII digits of
// the number count (a digit with a combining mark, or of another script, is
// dropped with everything else); a number of exactly 10 digits written
// without a leading "+" is taken as North American and gets a "1" in front.
[[nodiscard]] std::optional<std::string> normalize(const std::optional<std::string_view>& number);

// Whether the number can be registered, and whether the service can send
// texts to it: its international form begins with a calling code the
// service serves (the longest that matches decides); a number under "1"
// must be a valid North American one (eleven digits, the area code not
// beginning with 0 or 1).
[[nodiscard]] bool isSupported(const std::optional<std::string_view>& number);
[[nodiscard]] bool isOutbound(const std::optional<std::string_view>& number);

// The number as shown: "+1 555 123 4567" for a North American one, the
// international form for another, and the typed text, trimmed, for one
// that has none.
[[nodiscard]] std::string format(const std::optional<std::string_view>& number);

// The label of a registered number: the service's display text when it is
// not blank, else the number as shown.
[[nodiscard]] std::string publicLabel(const std::optional<std::string_view>& display,
                                      const std::optional<std::string_view>& number);

// The verification code in what the user typed: its first six ASCII digits.
[[nodiscard]] std::string code(std::string_view typed);

}  // namespace vevu::TextVevu
