/*
 * Clears waiting captures out of a store by removing them, leaving them for later or filing them.
 * For each capture, drain reads the files, counts the readable and the missing ones and hands the
 * counts to step, which only decides. drain then acts on the answer, so the rules stay apart from
 * the store and the callbacks.
 */
#include "sync/PendingDrain.hpp"

#include <iterator>
#include <utility>
#include <vector>

#include "capture/PendingInbox.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PendingDrain {

namespace {

// Whether `readable` reaches the files expected to be read, fileCount less
// missingFileCount (none when that is 0 or less). The counts may be anything
// a caller passes, so the difference is never formed where it could leave
// the range.
bool expectedFilesReadable(std::int64_t fileCount, std::int64_t readable, std::int64_t missingFileCount) noexcept {
    if (fileCount <= missingFileCount) return readable >= 0;
    // A negative count cast to unsigned would turn huge and pass the test below.
    if (readable < 0) return false;
    // fileCount > missingFileCount: the difference lies in [1, 2^64 - 1],
    // which unsigned arithmetic modulo 2^64 gives exactly.
    const auto expected = static_cast<std::uint64_t>(fileCount) - static_cast<std::uint64_t>(missingFileCount);
    // With 3 files and 1 missing, 2 are expected: 2 readable ones pass, 1 does not.
    return static_cast<std::uint64_t>(readable) >= expected;
}

CaptureRequest requestFor(const PendingCapture& capture, std::string composerText, const std::string& defaultBrainId,
                          std::vector<IncomingAttachment> attachments) {
    return CaptureRequest{
        .raw = std::move(composerText),
        .defaultBrainId = defaultBrainId,
        .source = noteSource(capture.source),
        .attachments = std::move(attachments),
        .externalId = capture.id,
        .createdAt = capture.createdAt,
    };
}

}  // namespace

Step step(std::string_view text, std::int64_t fileCount, std::int64_t readableFileCount, std::int64_t missingFileCount,
          bool flushedToIngest, bool alreadySealed) {
    if (alreadySealed) return Step::alreadySealed;
    if (flushedToIngest && fileCount == 0) return Step::posted;
    // With 2 files, both missing, blank text is dropped; any other text goes on and is sealed
    // without attachments, since 0 readable files meet the 0 expected.
    if (fileCount <= missingFileCount && text::isBlank(text, text::TrimSet::spacesAndLineEnds)) {
        return Step::dropEmpty;
    }
    return expectedFilesReadable(fileCount, readableFileCount, missingFileCount) ? Step::seal : Step::waitForBytes;
}

void drain(PendingCaptureStore& store, const std::string& defaultBrainId, const IsSealed& isSealed, const Seal& seal,
           const MissingFiles& missingFiles) {
    for (const PendingCapture& capture : store.pendingCaptures()) {
        std::vector<IncomingAttachment> attachments =
            PendingInbox::attachments(capture.files, [&store](const PendingFile& file) { return store.data(file); });
        // A file that exists but gave no bytes is not counted here, so it stays expected and holds
        // the capture back.
        const auto missing =
            std::ranges::count_if(capture.files, [&store](const PendingFile& file) { return !store.fileExists(file); });
        std::string text = capture.composerText();
        const Step next = step(text, std::ssize(capture.files), std::ssize(attachments), missing,
                               capture.flushedToIngest, isSealed(capture.id));
        switch (next) {
            case Step::alreadySealed:
            case Step::posted:
            case Step::dropEmpty: store.remove(capture); break;
            case Step::waitForBytes: break;
            case Step::seal:
                if (missing > 0) missingFiles();
                // The capture is removed only after seal reports success. If the drain ends in
                // between, the capture is still in the store, and the next drain asks isSealed
                // about the same id that the request carried as externalId.
                if (seal(requestFor(capture, std::move(text), defaultBrainId, std::move(attachments)))) {
                    store.remove(capture);
                }
                break;
        }
    }
}

}  // namespace vevu::PendingDrain
