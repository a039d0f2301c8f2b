/*
 * Builds the strings a shortcuts request needs and checks the portal's introspection XML by plain
 * text search. Both path functions go through one helper, which turns the bus name into a path
 * element and puts the token last, so a predicted path holds only for the token sent with that
 * call. The token counter is the only state kept between calls.
 */
#include "Vevu/shell/hotkey/PortalNames.hpp"

#include <atomic>

namespace vevu::portal {
namespace {

// ":1.42" -> "1_42", as the portal names its objects after the caller.
std::string senderElement(std::string_view uniqueName) {
    if (uniqueName.starts_with(':')) uniqueName.remove_prefix(1);
    std::string element(uniqueName);
    for (char& c : element) {
        // Object path elements allow only letters, digits and underscores, so a dot would make the
        // path invalid.
        if (c == '.') c = '_';
    }
    return element;
}

std::string underPortal(std::string_view kind, std::string_view uniqueName, std::string_view token) {
    std::string path(objectPath);
    path += '/';
    path += kind;
    path += '/';
    path += senderElement(uniqueName);
    path += '/';
    path += token;
    return path;
}

}  // namespace

std::string requestPath(std::string_view uniqueName, std::string_view token) {
    return underPortal("request", uniqueName, token);
}

std::string sessionPath(std::string_view uniqueName, std::string_view token) {
    return underPortal("session", uniqueName, token);
}

std::string nextToken() {
    // Atomic, so callers on different threads never share a number; the first token ends in 1.
    static std::atomic<std::uint64_t> issued{0};
    return "vevu_hotkey_" + std::to_string(++issued);
}

bool declaresInterface(std::string_view introspectionXml, std::string_view interface) {
    // XML allows either quote. Searching with both quotes included keeps a longer name with the
    // same beginning from matching.
    for (const char quote : {'"', '\''}) {
        std::string attribute = "name=";
        attribute += quote;
        attribute += interface;
        attribute += quote;
        std::size_t at = introspectionXml.find(attribute);
        while (at != std::string_view::npos) {
            // The name of an <interface>, not of a method or property.
            const std::size_t element = introspectionXml.rfind('<', at);
            if (element != std::string_view::npos && introspectionXml.substr(element + 1).starts_with("interface")) {
                return true;
            }
            // Moves past the rejected match, or the loop would find it again forever.
            at = introspectionXml.find(attribute, at + 1);
        }
    }
    return false;
}

std::string preferredTrigger(HotkeyKey key, std::uint32_t modifiers) {
    std::string trigger;
    // Each name brings its own plus sign, so the key can follow directly: control and alt give
    // "CTRL+ALT+", then "space".
    const auto add = [&](HotkeyModifier modifier, std::string_view name) {
        if ((modifiers & static_cast<std::uint32_t>(modifier)) == 0) return;
        trigger += name;
        trigger += '+';
    };
    add(HotkeyModifier::control, "CTRL");
    add(HotkeyModifier::alt, "ALT");
    add(HotkeyModifier::shift, "SHIFT");
    add(HotkeyModifier::super, "LOGO");
    switch (key) {
        case HotkeyKey::space: return trigger + "space";
    }
    return trigger;
}

}  // namespace vevu::portal
