// The local vault port in memory (no GoogleTest: the sample-model library
// uses it too).
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "Vevu/model/ports/LocalVaultRecords.hpp"

namespace vevu::fixtures {

// The local vault port in memory, over a data folder of the test's own: it
// keeps every record saved, in order, and loads the last one (or the one a
// test stored). A model makes each record on a thread of its own
// (VaultSaveQueue) before it reaches the port: read a model's port through
// AppModelParts::vaultRecords(), which waits for the saves handed over.
class MemoryVaultRecords final : public LocalVaultRecords {
public:
    explicit MemoryVaultRecords(std::filesystem::path folder) : folder_(std::move(folder)) {}

    [[nodiscard]] std::optional<LocalVaultRecord> load() override {
        ++loads;
        return stored;
    }
    void saveLater(LocalVaultRecord record) override {
        saved.push_back(record);
        stored = std::move(record);
    }
    void flush() override { ++flushes; }
    // As the writer answers: false while `writesFail` is set.
    [[nodiscard]] bool written() override { return !writesFail; }
    void clear() override {
        ++clears;
        stored.reset();
    }
    [[nodiscard]] const std::filesystem::path& folder() const override { return folder_; }

    std::optional<LocalVaultRecord> stored;
    std::vector<LocalVaultRecord> saved;
    int loads = 0;
    std::atomic<int> flushes = 0;  // told on the model's pool
    int clears = 0;
    bool writesFail = false;

private:
    std::filesystem::path folder_;
};

}  // namespace vevu::fixtures
