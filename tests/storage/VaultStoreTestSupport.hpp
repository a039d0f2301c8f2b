// Parts and helpers for the on-disk vault store tests: parts that record when
// they are encoded, a gate that holds the writer thread inside a job, and a
// fixture with a fresh folder and legacy path.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/JSONValue.hpp"
#include "storage/VaultFileStore.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures::vaultfiles {

namespace fs = std::filesystem;

// The names of the parts encoded, in the order the writer encoded them.
class EncodeLog {
public:
    void add(const std::string& name) {
        std::lock_guard lock(mutex_);
        names_.push_back(name);
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(names_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> names_;
};

// A part compared by an integer and written as that integer, logging each
// encode.
inline VaultFilePart logged(const std::string& name, int value, EncodeLog& log) {
    return VaultFilePart(name, value, [name, value, &log] {
        log.add(name);
        return std::to_string(value);
    });
}

struct EncodeFailure : std::runtime_error {
    EncodeFailure() : std::runtime_error("encode failed") {}
};

// A part whose encoder throws.
inline VaultFilePart failing(const std::string& name, int value) {
    return VaultFilePart(name, value, []() -> std::string { throw EncodeFailure(); });
}

// Holds the writer inside a job's completion until opened.
class Gate {
public:
    // A completion for saveLater that blocks the writer.
    std::function<void(bool)> blocker() {
        return [this](bool) {
            entered_.set_value();
            opened_.wait();
        };
    }
    // Returns once the writer is held.
    void waitUntilHeld() { entered_.get_future().wait(); }
    void open() { release_.set_value(); }
    // Opens the gate from another thread after a pause, for a test whose main
    // thread must first make a call that waits for the writer.
    std::thread openLater(std::chrono::milliseconds pause = std::chrono::milliseconds(100)) {
        return std::thread([this, pause] {
            std::this_thread::sleep_for(pause);
            open();
        });
    }

private:
    std::promise<void> entered_;
    std::promise<void> release_;
    std::shared_future<void> opened_ = release_.get_future().share();
};

class VaultStoreTest : public ::testing::Test {
protected:
    fixtures::TempFolder temp_;
    const fs::path folder_ = temp_ / "Vault";
    const fs::path legacy_ = temp_ / "vault.json";

    fs::path fileOf(const std::string& name) const { return folder_ / (name + ".json"); }
    std::string contentsOf(const std::string& name) const { return fixtures::readText(fileOf(name)); }
    bool exists(const std::string& name) const { return fs::exists(fileOf(name)); }
};

}  // namespace vevu::fixtures::vaultfiles
