// A store of captures that wait outside the vault, as the pending-capture
// drain walks it. A store over the app group's pending folder reads a file's
// bytes only through pending::read (capture/PendingFolder.hpp): a file's
// relative path is written by another process.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/PendingCapture.hpp"
#include "capture/PendingFile.hpp"

namespace vevu {

class PendingCaptureStore {
public:
    virtual ~PendingCaptureStore() = default;

    // The pending captures, in the order they are to be drained.
    [[nodiscard]] virtual std::vector<PendingCapture> pendingCaptures() = 0;
    // The file's bytes; nothing when they cannot be read (yet).
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> data(const PendingFile& file) = 0;
    // Whether the store still has the file, though its bytes may not be
    // readable yet; a file it does not have is missing for good.
    [[nodiscard]] virtual bool fileExists(const PendingFile& file) = 0;
    // Removes the capture and its files.
    virtual void remove(const PendingCapture& capture) = 0;

protected:
    PendingCaptureStore() = default;
    PendingCaptureStore(const PendingCaptureStore&) = default;
    PendingCaptureStore& operator=(const PendingCaptureStore&) = default;
};

}  // namespace vevu
