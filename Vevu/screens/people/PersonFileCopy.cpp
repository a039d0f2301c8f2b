#include "Vevu/screens/people/PersonFileCopy.hpp"

#include <exception>

#include "Vevu/model/vault/OpenedFiles.hpp"
#include "people/VaultPeople.hpp"

namespace vevu::person_file_copy {

std::optional<std::filesystem::path> write(const PersonFile& file, const crypto::SymmetricKey& key,
                                           const std::filesystem::path& openedFiles) noexcept {
    try {
        const crypto::Bytes clear = VaultPeople::bytes(file, key);
        return openedfiles::writeCopy(openedFiles, openedfiles::copyName(file.filename), clear);
    } catch (const std::exception&) {
        // Not opened or not written: the caller says the file could not be
        // opened, whatever the reason; writeCopy left no folder behind.
        return std::nullopt;
    }
}

void remove(const std::filesystem::path& copy) noexcept {
    if (copy.has_parent_path()) openedfiles::remove(copy.parent_path());
}

}  // namespace vevu::person_file_copy
