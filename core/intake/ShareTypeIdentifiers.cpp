// Which representation of a shared picture to load, and what a share's
// suggested names say.
#include <algorithm>
#include <array>

#include "intake/ShareIngest.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::ShareIngest {
namespace {

// Kept in lower case because callers compare it with identifiers already lower-cased.
constexpr std::string_view kGenericImage = "public.image";

template <class List>
bool holds(const List& list, std::string_view member) {
    return std::any_of(list.begin(), list.end(), [&](const auto& item) { return textEqual(item, member); });
}

}  // namespace

bool isImageTypeIdentifier(std::string_view identifier) {
    // Only this local copy is lower-cased, so "Public.PNG" matches the list while the caller keeps
    // the sender's spelling.
    const std::string lower = text::lowercased(identifier);
    if (lower == kGenericImage || lower.starts_with("public.image.") || holds(concreteImageTypes, lower)) {
        return true;
    }
    // A substring is enough here, so an identifier found in no list, such as
    // "com.example.heic-burst", still counts as a picture.
    static constexpr std::array<std::string_view, 3> pictureWords = {"heic", "heif", "jpeg"};
    return std::any_of(pictureWords.begin(), pictureWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::vector<std::string> preferredImageTypeIdentifiers(const std::vector<std::string>& offered) {
    std::vector<std::string> preferred;
    for (const std::string& identifier : offered) {
        // The generic type goes last, whatever place the sender gave it.
        if (identifier.empty() || !isImageTypeIdentifier(identifier)) continue;
        // Offering "public.image", "public.png" and "public.png" again leaves just "public.png"
        // here; the eight other concrete types and then "public.image" follow, ten entries in all.
        if (text::lowercased(identifier) == kGenericImage || holds(preferred, identifier)) continue;
        preferred.push_back(identifier);
    }
    for (const std::string_view concrete : concreteImageTypes) {
        if (!holds(preferred, concrete)) preferred.emplace_back(concrete);
    }
    // Neither loop adds the generic type, so it lands last even when nothing was offered, and the
    // result is never empty.
    if (!holds(preferred, kGenericImage)) preferred.emplace_back(kGenericImage);
    return preferred;
}

bool isGenericShareLabel(std::string_view name) {
    static constexpr std::array<std::string_view, 5> generic = {"photo", "image", "video", "gif", "live photo"};
    // The whole label must match: " Live Photo " is generic, "Photo 12" is not.
    return holds(generic, text::lowercased(text::trimSpacesAndLineEnds(name)));
}

}  // namespace vevu::ShareIngest
