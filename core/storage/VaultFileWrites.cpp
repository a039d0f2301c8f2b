// Writing the parts of one save job, and moving the legacy single-file vault
// into the folder. Runs on the writer thread only.
#include <system_error>

#include "platform/files/AtomicFile.hpp"
#include "storage/VaultFileStore.hpp"

namespace vevu {

namespace fs = std::filesystem;

namespace {

bool carriesHead(const std::vector<VaultFilePart>& parts) {
    for (const VaultFilePart& part : parts) {
        if (part.name == VaultFileStore::head) return true;
    }
    return false;
}

// A migration writes "head" after every other part: the folder holds a vault
// only once all of them are on disk.
std::vector<const VaultFilePart*> headLast(const std::vector<VaultFilePart>& parts) {
    std::vector<const VaultFilePart*> order;
    order.reserve(parts.size());
    for (const VaultFilePart& part : parts) {
        if (part.name != VaultFileStore::head) order.push_back(&part);
    }
    for (const VaultFilePart& part : parts) {
        if (part.name == VaultFileStore::head) order.push_back(&part);
    }
    return order;
}

std::vector<const VaultFilePart*> asGiven(const std::vector<VaultFilePart>& parts) {
    std::vector<const VaultFilePart*> order;
    order.reserve(parts.size());
    for (const VaultFilePart& part : parts) order.push_back(&part);
    return order;
}

}  // namespace

bool VaultFileStore::isSaved(const Part& part) const {
    const auto it = saved_.find(part.name);
    return it != saved_.end() && it->second == part.value;
}

bool VaultFileStore::writeParts(const std::vector<Part>& parts) {
    const bool migrating = legacyFile_ && carriesHead(parts) && files::fileExists(*legacyFile_);
    const std::vector<const Part*> order = migrating ? headLast(parts) : asGiven(parts);

    try {
        files::makePrivateFolder(directory_);
    } catch (...) {
        // The first write reports a folder that cannot be made.
    }
    lastWrite_.clear();
    failed_ = true;
    std::map<std::string, std::string> written;  // migration only: what to read back

    for (const Part* part : order) {
        if (!migrating && isSaved(*part)) {
            // Equal, so the file is right as it is. Remembering the newer of
            // two equal values lets the older one (and the snapshot it may
            // share) be released.
            saved_.insert_or_assign(part->name, part->value);
            continue;
        }
        // Any failure, whatever its type, fails the save: the store reports
        // results and never throws.
        std::string bytes;
        try {
            bytes = part->encode();
            files::writeAtomically(fileOf(part->name), bytes);
        } catch (...) {
            return false;
        }
        saved_.insert_or_assign(part->name, part->value);
        lastWrite_.insert_or_assign(part->name, bytes.size());
        if (migrating) written.insert_or_assign(part->name, std::move(bytes));
    }

    if (migrating) {
        if (!verifyMigration(written)) {
            // No half-verified folder may ever load: without its head it holds
            // no vault, and the next launch reads the legacy file again.
            std::error_code ignored;
            fs::remove(fileOf(head), ignored);
            saved_.clear();
            return false;
        }
        std::error_code ignored;
        fs::remove(*legacyFile_, ignored);
    }
    failed_ = false;
    return true;
}

bool VaultFileStore::verifyMigration(const std::map<std::string, std::string>& written) const {
    for (const auto& [name, bytes] : written) {
        try {
            if (files::readFile(fileOf(name)) != bytes) return false;
        } catch (const files::FileError&) {
            return false;
        }
    }
    return true;
}

}  // namespace vevu
