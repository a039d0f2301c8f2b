// Parts as a store reads them back: each part's encoded text by its name.
#pragma once

#include <vector>

#include "storage/VaultFilePart.hpp"

namespace vevu::fixtures::storage {

inline LoadedParts encodeAll(const std::vector<VaultFilePart>& parts) {
    LoadedParts files;
    for (const VaultFilePart& part : parts) files.emplace(part.name, part.encode());
    return files;
}

}  // namespace vevu::fixtures::storage
