// Draining the captures that wait in the shared capture folder into the
// vault: what to do with each one, and the walk over a store that files them
// one after another.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "capture/CaptureRequest.hpp"
#include "sync/PendingCaptureStore.hpp"

namespace vevu::PendingDrain {

enum class Step {
    posted,         // handed on to the ingest service whole: remove it
    dropEmpty,      // nothing to file: remove it
    waitForBytes,   // some of its files are not readable yet: leave it
    alreadySealed,  // the vault has it: remove it
    seal,           // file it now
};

// The first that holds: alreadySealed; posted when flushed to the ingest
// service without files; dropEmpty when the text is blank (spaces and line
// ends) and no file is expected (the files less the missing ones); seal
// when at least the expected files are readable; else waitForBytes. The
// counts are taken as given: more missing files than files expects none.
[[nodiscard]] Step step(std::string_view text, std::int64_t fileCount, std::int64_t readableFileCount,
                        std::int64_t missingFileCount, bool flushedToIngest, bool alreadySealed);

// Whether the vault already holds the capture of this id.
using IsSealed = std::function<bool(const std::string& captureId)>;
// Files the capture; true when it was filed.
using Seal = std::function<bool(const CaptureRequest& request)>;
// Told once for each capture that is filed without some of its files.
using MissingFiles = std::function<void()>;

// Takes the store's pending captures once and handles them in order, one at
// a time, on the caller's thread: a capture the vault has, one posted to the
// ingest service and one with nothing to file leave the store; one whose
// files are not all readable yet stays for a later drain; every other is
// handed to `seal` (after `missingFiles` when some of its files are gone for
// good) and leaves the store when it was filed. The request carries the
// composer text, the default brain, the note source of the capture's inlet,
// the readable files as attachments, the capture's id as the external id and
// its creation time. Never fails itself; what the store or the functions
// throw ends the drain and passes on.
void drain(PendingCaptureStore& store, const std::string& defaultBrainId, const IsSealed& isSealed, const Seal& seal,
           const MissingFiles& missingFiles);

}  // namespace vevu::PendingDrain
