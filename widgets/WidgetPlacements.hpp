// The host's one file: which cards are placed and where, as
//
//     {"cards":[{"kind":"QuickVevuWidget","x":40,"y":60}, ...]}
//
// in $XDG_CONFIG_HOME/vevu/widgets.json. It holds no app data. It is
// written atomically, 0600 in a 0700 folder, and read with a size cap and
// without following a link: a file that is too large, unreadable, not JSON
// of this shape, not a regular file, or of another mode than 0600 is
// replaced (the cards it still names kept where it can be read), never
// trusted as it is and never a reason to stop.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vevu::widgets {

struct WidgetPlacement {
    std::string kind;
    int x = 0;
    int y = 0;

    friend bool operator==(const WidgetPlacement&, const WidgetPlacement&) = default;
};

// Why a placement file was replaced rather than read as it stands.
enum class PlacementFault {
    notAFile,   // a link, a folder, a pipe...
    tooLarge,   // larger than maxPlacementFileBytes
    corrupt,    // not JSON of the list's shape
    wrongMode,  // readable, but not 0600: rewritten at once
};

struct PlacementRead {
    std::vector<WidgetPlacement> placements;
    // Set when the file was replaced; the placements are those it held that
    // could still be read (none for every fault but wrongMode).
    std::optional<PlacementFault> replaced;
};

inline constexpr std::size_t maxPlacementFileBytes = 64 * 1024;
// The most cards the list keeps; further entries are dropped.
inline constexpr std::size_t maxPlacements = 64;
// A coordinate beyond this, either way, is no desktop position.
inline constexpr double maxCoordinate = 1'000'000;

// $XDG_CONFIG_HOME when absolute, else ~/.config.
[[nodiscard]] std::filesystem::path configHome();

class PlacementFile {
public:
    explicit PlacementFile(std::filesystem::path path);

    // configHome()/vevu/widgets.json.
    [[nodiscard]] static std::filesystem::path defaultPath();

    // The placed cards. A missing file is an empty list; a faulty one is
    // replaced here (a write failure then is left for the next save).
    // Entries of an unknown kind or out-of-range position are dropped.
    [[nodiscard]] PlacementRead read() const;
    // Writes the list atomically. Throws files::FileError.
    void write(const std::vector<WidgetPlacement>& placements) const;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// The list's JSON text, and the list in a text (none when it is not one).
[[nodiscard]] std::string encodePlacements(const std::vector<WidgetPlacement>& placements);
[[nodiscard]] std::optional<std::vector<WidgetPlacement>> decodePlacements(std::string_view text);

}  // namespace vevu::widgets
