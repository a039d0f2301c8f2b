// The file types this system knows by name: uniform type identifiers (the
// names a sender attaches to shared data, "public.png") and file name
// extensions, each with its preferred MIME type. A table of our own: only
// types a capture plausibly carries are listed, and abstract types
// ("public.data", "public.image") have no MIME type.
#pragma once

#include <optional>
#include <string_view>

namespace vevu::filetypes {

// The preferred MIME type of a known type identifier, compared without
// regard to letter case; nullopt for an unknown or abstract one.
[[nodiscard]] std::optional<std::string_view> mimeTypeForIdentifier(std::string_view identifier);

// The preferred MIME type of the data type known for a file name extension
// (without the dot, compared without regard to letter case); nullopt when no
// type is known for it.
[[nodiscard]] std::optional<std::string_view> mimeTypeForExtension(std::string_view extension);

}  // namespace vevu::filetypes
