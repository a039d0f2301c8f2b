// What a launch's arguments ask of the app, read the same way for the
// first launch and for those handed over by later ones:
//
//     vevu vevu://capture                 a link to open
//     vevu https://<web host>/note/...    a web link of the product's site
//     vevu --capture                      the capture hot key, for desktops
//                                         where the app cannot grab it
//     vevu --intent=quick                 the app in quick capture (the
//     vevu --intent=voice                 panel) or voice capture: the
//                                         desktop entry's actions
//
// Links go to the model's link handling, which checks them as outside
// input; arguments that are neither (the app's own flags) are left alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

inline constexpr std::string_view captureArgument = "--capture";
inline constexpr std::string_view intentArgumentPrefix = "--intent=";

// The capture mode a desktop action asks for.
enum class LaunchIntent { quick, voice };

struct LaunchArguments {
    // Links other than the product's web links, in the order given.
    std::vector<std::string> links;
    // https links whose host is the product's web host, in the order given.
    std::vector<std::string> webLinks;
    // --capture was given: one press of the capture hot key.
    bool capture = false;
    // The last known --intent= value; unknown values are ignored.
    std::optional<LaunchIntent> intent;

    // Launched to open links: the launch shows no window of its own.
    [[nodiscard]] bool opensLinks() const noexcept { return !links.empty() || !webLinks.empty(); }
};

// `arguments` without the program's name; `webHost` the host of the web
// origin the app uses (a setting).
[[nodiscard]] LaunchArguments readLaunchArguments(const std::vector<std::string>& arguments, std::string_view webHost);

}  // namespace vevu
