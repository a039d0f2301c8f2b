// The journal that makes one save of several part files a single change.
//
// A save first writes every new part file under a temporary name and flushes
// it to disk; nothing a reader sees has changed yet. It then writes the
// journal, "save.journal", atomically: from that moment the save has happened.
// Only then are the temporary files renamed over the part files, in order,
// and the journal removed. A kill before the journal leaves the previous save
// whole (the temporary files are swept away later); a kill after it leaves a
// journal whose renames the next load or save finishes. The part files keep
// their names and contents: a folder without a journal reads as it always
// has.
//
// The journal is the compact JSON object
//
//     {"renames":[{"from":".head.json.<uuid>.tmp","to":"head.json"}, ...]}
//
// with the renames in the order they are made. Every "from" must be a
// temporary name of its "to" (platform/files/TemporaryFiles) and every "to" a
// part file name ("<name>.json", a plain name in the folder); a journal of
// any other shape names no save of this store and is never acted on.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::VaultSaveJournal {

inline constexpr std::string_view fileName = "save.journal";

// One rename of a save: file names in the vault folder.
struct Rename {
    std::string from;
    std::string to;

    bool operator==(const Rename&) const = default;
};

[[nodiscard]] std::string encode(const std::vector<Rename>& renames);
// None when the text is not a journal of the shape above.
[[nodiscard]] std::optional<std::vector<Rename>> decode(std::string_view text);

enum class Outcome {
    none,      // no journal: no save was under way
    finished,  // a journal was found and every rename it names is made
    dropped,   // a journal of another shape was found and removed
    stuck,     // a rename failed: the journal and its files stay for a retry
};

// Finishes the save whose journal is in `folder`: makes each rename whose
// temporary file is still there (one that is gone was made before), flushes
// the folder, then removes the journal. Never throws.
[[nodiscard]] Outcome finish(const std::filesystem::path& folder);

}  // namespace vevu::VaultSaveJournal
