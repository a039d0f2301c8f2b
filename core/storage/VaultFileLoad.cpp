// Reading the folder back: the parts of a vault, the legacy file, single
// files, and keeping a damaged file aside. Each runs on the writer thread.
#include <system_error>

#include "model/NumberConversion.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "storage/VaultFileStore.hpp"
#include "storage/VaultSaveJournal.hpp"

namespace vevu {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartExtension = ".json";

std::optional<fs::file_time_type> modificationTime(const fs::path& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

// The names of the folder's entries; none when it cannot be listed, and the
// names seen so far when listing fails half-way.
std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    return names;
}

std::string timeStamp(double now) {
    const std::optional<std::int64_t> ms = int64TowardZero(now);
    return std::to_string(ms.value_or(0));
}

}  // namespace

bool VaultFileStore::folderHoldsVault() const { return files::fileExists(fileOf(head)); }

// Equal dates, and dates that cannot be read, count as not newer.
bool VaultFileStore::legacyIsNewer() const {
    if (!legacyFile_ || !folderHoldsVault()) return false;
    const std::optional<fs::file_time_type> legacy = modificationTime(*legacyFile_);
    const std::optional<fs::file_time_type> headTime = modificationTime(fileOf(head));
    return legacy && headTime && *legacy > *headTime;
}

// The temporary files of a save cut short before its commit (and of a journal
// cut short while written), by their exact names: a file of any other name
// stays. Only this store writes in the folder, and this runs on its writer
// thread, so no write is under way here.
void VaultFileStore::removeLeftoverTemporaryFiles() const {
    files::removeTemporaryFiles(directory_, [](std::string_view target) {
        return target.ends_with(kPartExtension) || target == VaultSaveJournal::fileName;
    });
}

std::optional<LoadedParts> VaultFileStore::load() {
    std::optional<LoadedParts> loaded;
    queue_.sync([&] {
        // Whatever happens to the files since the last look: a save cut short
        // by another run of the app is finished (or undone) before reading.
        mayHoldInterruptedSave_ = true;
        (void)finishInterruptedSave();
        if (!folderHoldsVault() || legacyIsNewer()) return;
        if (legacyFile_) {
            // Not newer than the head: a stale copy of an older vault.
            std::error_code ignored;
            fs::remove(*legacyFile_, ignored);
        }
        LoadedParts parts;
        for (const std::string& name : entryNames(directory_)) {
            if (!name.ends_with(kPartExtension)) continue;
            try {
                std::string bytes = files::readFile(directory_ / name);
                parts.insert_or_assign(name.substr(0, name.size() - kPartExtension.size()), std::move(bytes));
            } catch (const files::FileError&) {
                // Unreadable (a folder named like a part, say): left out.
            }
        }
        loaded = std::move(parts);
    });
    return loaded;
}

std::optional<std::string> VaultFileStore::loadLegacy() {
    std::optional<std::string> bytes;
    queue_.sync([&] {
        if (!legacyFile_ || (folderHoldsVault() && !legacyIsNewer())) return;
        try {
            bytes = files::readFile(*legacyFile_);
        } catch (const files::FileError&) {}
    });
    return bytes;
}

std::optional<std::string> VaultFileStore::read(std::string_view name) {
    std::optional<std::string> bytes;
    queue_.sync([&] {
        try {
            bytes = files::readFile(fileOf(name));
        } catch (const files::FileError&) {}
    });
    return bytes;
}

std::vector<std::string> VaultFileStore::keepAside(const std::vector<std::string>& names, double now) {
    std::vector<std::string> kept;
    queue_.sync([&] {
        for (const std::string& name : names) {
            std::string keptName = keepFileAside(name, now);
            if (keptName.empty()) continue;
            // The file no longer holds what was remembered for the part.
            saved_.erase(name);
            kept.push_back(std::move(keptName));
        }
    });
    return kept;
}

// The new file name, or "" when there was no file or it could not be moved.
std::string VaultFileStore::keepFileAside(const std::string& name, double now) const {
    const fs::path file = fileOf(name);
    if (!files::fileExists(file)) return {};
    const std::string base = name + std::string(kPartExtension) + ".damaged-" + timeStamp(now);
    std::string keptName = base;
    std::error_code error;
    for (int copy = 2; fs::exists(fs::symlink_status(directory_ / keptName, error)); ++copy) {
        keptName = base + "-" + std::to_string(copy);
    }
    fs::rename(file, directory_ / keptName, error);
    return error ? std::string() : keptName;
}

}  // namespace vevu
