// Writing the parts of one save job as one change, and moving the legacy
// single-file vault into the folder. Runs on the writer thread only.
//
// Every part that differs is first written whole under a temporary name;
// then, when more than one did, the save journal (storage/VaultSaveJournal)
// commits them and the renames follow. A save that fails before its commit
// changes nothing on disk; one that fails after it is finished by the next
// load or save.
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "platform/files/AtomicFile.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "storage/VaultFileStore.hpp"
#include "storage/VaultSaveJournal.hpp"

namespace vevu {

namespace fs = std::filesystem;

namespace {

bool carriesHead(const std::vector<VaultFilePart>& parts) {
    for (const VaultFilePart& part : parts) {
        if (part.name == VaultFileStore::head) return true;
    }
    return false;
}

// A migration writes "head" after every other part: should the renames be
// cut short, the folder holds a vault only once all of them are in place.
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
    // A save cut short after its commit is finished before this one starts:
    // its journal would otherwise be replaced by this save's.
    if (!finishInterruptedSave()) return false;

    std::optional<std::vector<StagedPart>> written = stage(order, migrating);
    if (!written) return false;
    const std::vector<StagedPart>& staged = *written;

    if (migrating && !verifyMigration(staged)) {
        // No half-verified folder may ever load: without its head it holds
        // no vault, and the next launch reads the legacy file again.
        discard(staged);
        std::error_code ignored;
        fs::remove(fileOf(head), ignored);
        saved_.clear();
        return false;
    }
    if (!commit(staged)) return false;

    for (const StagedPart& part : staged) {
        saved_.insert_or_assign(part.part->name, part.part->value);
        lastWrite_.insert_or_assign(part.part->name, part.size);
    }
    if (migrating) {
        std::error_code ignored;
        fs::remove(*legacyFile_, ignored);
    }
    failed_ = false;
    return true;
}

std::optional<std::vector<VaultFileStore::StagedPart>> VaultFileStore::stage(const std::vector<const Part*>& order,
                                                                             bool migrating) {
    std::vector<StagedPart> staged;
    for (const Part* part : order) {
        if (!migrating && isSaved(*part)) {
            // Equal, so the file is right as it is. Remembering the newer of
            // two equal values lets the older one (and the snapshot it may
            // share) be released.
            saved_.insert_or_assign(part->name, part->value);
            continue;
        }
        // Any failure, whatever its type, fails the save: the store reports
        // results and never throws. A part's file lies directly in the
        // folder, where the journal can name it.
        try {
            if (part->name.find('/') != std::string::npos) throw std::invalid_argument("a part name with a separator");
            std::string bytes = part->encode();
            const std::size_t size = bytes.size();
            const fs::path temporary = files::writeTemporaryBeside(fileOf(part->name), bytes);
            // Only a migration reads the files back before its commit.
            staged.push_back(StagedPart{part, temporary, migrating ? std::move(bytes) : std::string(), size});
        } catch (...) {
            discard(staged);
            return std::nullopt;
        }
    }
    return staged;
}

bool VaultFileStore::commit(const std::vector<StagedPart>& staged) {
    if (staged.empty()) return true;
    std::vector<VaultSaveJournal::Rename> renames;
    renames.reserve(staged.size());
    for (const StagedPart& part : staged) {
        renames.push_back({part.temporary.filename().native(), fileOf(part.part->name).filename().native()});
    }
    try {
        // A single rename is a whole change by itself.
        if (staged.size() > 1) {
            // The temporary files' names reach the disk before the journal
            // that names them.
            files::syncFolder(directory_);
            files::writeAtomically(directory_ / VaultSaveJournal::fileName, VaultSaveJournal::encode(renames));
        }
    } catch (...) {
        discard(staged);
        return false;
    }
    // From here on the save has happened: what this run cannot finish, the
    // journal finishes later.
    try {
        for (const VaultSaveJournal::Rename& rename : renames) {
            files::renameFile(directory_ / rename.from, directory_ / rename.to);
        }
        files::syncFolder(directory_);
    } catch (...) {
        mayHoldInterruptedSave_ = true;
        // Which files hold what is unknown until the journal is finished.
        for (const StagedPart& part : staged) saved_.erase(part.part->name);
        return false;
    }
    if (staged.size() > 1) ::unlink((directory_ / VaultSaveJournal::fileName).c_str());
    return true;
}

void VaultFileStore::discard(const std::vector<StagedPart>& staged) {
    for (const StagedPart& part : staged) ::unlink(part.temporary.c_str());
}

bool VaultFileStore::finishInterruptedSave() {
    if (!mayHoldInterruptedSave_) return true;
    if (VaultSaveJournal::finish(directory_) == VaultSaveJournal::Outcome::stuck) return false;
    removeLeftoverTemporaryFiles();
    mayHoldInterruptedSave_ = false;
    return true;
}

bool VaultFileStore::verifyMigration(const std::vector<StagedPart>& staged) const {
    for (const StagedPart& part : staged) {
        try {
            if (files::readFile(part.temporary) != part.bytes) return false;
        } catch (const files::FileError&) {
            return false;
        }
    }
    return true;
}

}  // namespace vevu
