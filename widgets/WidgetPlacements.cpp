/*
 * Loads and stores the list of placed cards as a small JSON file. PlacementFile::read() gets the
 * raw text or a fault from readCapped(), passes the text to decodePlacements(), and writes the
 * file anew at once if anything but a missing file kept it from being used as it was. write()
 * prepares the folder, then stores the encoded list atomically. Its errors reach the caller,
 * except inside read(), which logs them and still returns what it could recover.
 */
#include "widgets/WidgetPlacements.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <variant>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/log/Log.hpp"
#include "widgets/VevuWidgets.hpp"

namespace vevu::widgets {

namespace {

constexpr log::Logger placementLog("widgets");
constexpr mode_t privateFileMode = 0600;

// A descriptor closed when it goes.
class OpenFile {
public:
    // Takes ownership of the descriptor; a negative one from a failed open is held but not closed.
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    ~OpenFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same descriptor twice.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    [[nodiscard]] int get() const noexcept { return descriptor_; }

private:
    int descriptor_;
};

// What the file at `path` holds, read without following a link and at most
// maxPlacementFileBytes; none when missing.
struct RawRead {
    std::string text;
    mode_t mode = 0;
};
using RawOutcome = std::variant<std::monostate, RawRead, PlacementFault>;

RawOutcome readCapped(const std::filesystem::path& path) {
    // Non-blocking, so that a pipe put there never holds the host up.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // Only a missing path counts as an empty list. Other failures, such as a link refused by
        // O_NOFOLLOW or a denied permission, are faults and lead read() to replace the file.
        if (errno == ENOENT) return std::monostate{};
        return PlacementFault::notAFile;
    }
    struct stat status {};
    // Checked on the open descriptor, not the path, so the file examined is the very one read
    // below.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return PlacementFault::notAFile;
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > maxPlacementFileBytes) {
        return PlacementFault::tooLarge;
    }
    RawRead read;
    // Drops the file type but keeps the permission, set-id and sticky bits: 0100644 becomes 0644,
    // which read() reports as wrongMode.
    read.mode = status.st_mode & 07777;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return PlacementFault::notAFile;
        if (got == 0) break;
        read.text.append(buffer, static_cast<std::size_t>(got));
        // The file may have grown since it was looked at.
        if (read.text.size() > maxPlacementFileBytes) return PlacementFault::tooLarge;
    }
    return read;
}

std::optional<int> coordinate(const JSONValue* value) {
    if (value == nullptr) return std::nullopt;
    const std::optional<double> number = value->isNumber() ? value->numberValue() : std::nullopt;
    // The range check comes before the rounding, so the result fits an int. Halves round away from
    // zero: 12.5 gives 13 and -12.5 gives -13.
    if (!number || !std::isfinite(*number) || std::abs(*number) > maxCoordinate) return std::nullopt;
    return static_cast<int>(std::lround(*number));
}

// An entry counts only as a whole: a missing or unusable kind, x or y drops it without affecting
// the others.
std::optional<WidgetPlacement> decodePlacement(const JSONValue& value) {
    const JSONValue* kind = value.find("kind");
    const std::string* kindText = kind != nullptr ? kind->stringValue() : nullptr;
    if (kindText == nullptr || !VevuWidgetsBundle::widget(*kindText)) return std::nullopt;
    const std::optional<int> x = coordinate(value.find("x"));
    const std::optional<int> y = coordinate(value.find("y"));
    if (!x || !y) return std::nullopt;
    return WidgetPlacement{*kindText, *x, *y};
}

}  // namespace

std::filesystem::path configHome() {
    // A relative or empty value is ignored, as if the variable were not set.
    if (const char* set = std::getenv("XDG_CONFIG_HOME"); set != nullptr && set[0] == '/') return set;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "/") / ".config";
}

std::string encodePlacements(const std::vector<WidgetPlacement>& placements) {
    JSONArray cards;
    cards.reserve(placements.size());
    for (const WidgetPlacement& placement : placements) {
        cards.push_back(
            JSONObjectBuilder().add("kind", placement.kind).add("x", placement.x).add("y", placement.y).build());
    }
    return toJSONText(JSONObjectBuilder().add("cards", JSONValue(std::move(cards))).build());
}

// None means the text is not a list at all, which read() treats as corrupt; a valid list without
// cards gives an empty vector instead.
std::optional<std::vector<WidgetPlacement>> decodePlacements(std::string_view text) {
    const std::optional<JSONValue> parsed = JSONValue::tryParse(text);
    if (!parsed || !parsed->isObject()) return std::nullopt;
    const JSONValue* cards = parsed->find("cards");
    if (cards == nullptr || !cards->isArray()) return std::nullopt;
    std::vector<WidgetPlacement> placements;
    for (const JSONValue& card : *cards->arrayValue()) {
        // Only accepted entries count towards the limit, so unusable ones take up no place.
        if (placements.size() == maxPlacements) break;
        if (std::optional<WidgetPlacement> placement = decodePlacement(card))
            placements.push_back(std::move(*placement));
    }
    return placements;
}

PlacementFile::PlacementFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path PlacementFile::defaultPath() { return configHome() / "vevu" / "widgets.json"; }

PlacementRead PlacementFile::read() const {
    const RawOutcome raw = readCapped(path_);
    // A missing file is no fault, and none is created here.
    if (std::holds_alternative<std::monostate>(raw)) return {};
    PlacementRead read;
    if (const auto* fault = std::get_if<PlacementFault>(&raw)) {
        read.replaced = *fault;
    } else {
        const RawRead& file = std::get<RawRead>(raw);
        std::optional<std::vector<WidgetPlacement>> placements = decodePlacements(file.text);
        if (!placements) {
            read.replaced = PlacementFault::corrupt;
        } else {
            // Dropped entries alone do not set a fault: the file keeps them until the next write.
            read.placements = std::move(*placements);
            if (file.mode != privateFileMode) read.replaced = PlacementFault::wrongMode;
        }
    }
    if (!read.replaced) return read;
    placementLog.info("replacing a placement file that could not be used as it was");
    // For every fault but wrongMode the list is empty here, so the new file names no cards.
    try {
        // The rename replaces whatever lay there (a link itself, never its
        // target); a folder in the way stays and the write fails.
        write(read.placements);
    } catch (const files::FileError& error) {
        placementLog.error(std::string("could not replace the placement file: ") + error.what());
    }
    // replaced stays set even if the write failed, so it tells of the fault found, not of a
    // successful replacement.
    return read;
}

void PlacementFile::write(const std::vector<WidgetPlacement>& placements) const {
    // A bare file name has no parent folder to prepare.
    if (std::filesystem::path folder = path_.parent_path(); !folder.empty()) {
        files::makePrivateFolder(folder);
        files::restrictFolderToOwner(folder);
    }
    files::writeAtomically(path_, encodePlacements(placements));
}

}  // namespace vevu::widgets
