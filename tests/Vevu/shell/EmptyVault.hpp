// A local vault that holds nothing and keeps nothing, over a data folder of
// the caller's: for the programs that put the panel up on a real X server
// without a vault behind it (the tests' children, the hot key benchmark).
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "Vevu/model/ports/LocalVaultRecords.hpp"

namespace vevu::fixtures {

class EmptyVault final : public LocalVaultRecords {
public:
    explicit EmptyVault(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<LocalVaultRecord> load() override { return std::nullopt; }
    void saveLater(LocalVaultRecord) override {}
    void flush() override {}
    bool written() override { return true; }
    void clear() override {}
    const std::filesystem::path& folder() const override { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace vevu::fixtures
