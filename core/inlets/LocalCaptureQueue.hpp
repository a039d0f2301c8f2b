// The decisions about captures posted to the loopback interface. The queue is
// the listener's list of captures in arrival order; every function takes it
// as a value and gives back a new one, so the caller decides what to keep.
//
// A capture stays until it is filed or handed on, whether the vault is open or
// not, and posting an id again never adds a second entry or changes the
// stored text: the answer tells the stored state.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inlets/LocalCapture.hpp"
#include "inlets/LocalCaptureReceipt.hpp"

namespace vevu::LocalCaptureQueue {

// Limits in user-perceived characters, counted after trimming.
inline constexpr std::size_t kMaxIdCharacters = 200;
inline constexpr std::size_t kMaxTextCharacters = 20000;

// The rejection texts.
inline constexpr std::string_view kIdRequired = "id is required";
inline constexpr std::string_view kTextRequired = "text is required";
inline constexpr std::string_view kTextTooLong = "text is too long";

// Admits a posted capture. Id and text are trimmed of spaces and line ends
// first; then, in this order:
//  - an empty id, one of more than 200 characters or one holding a line end
//    anywhere: rejected with kIdRequired;
//  - an empty text: kTextRequired; more than 20000 characters: kTextTooLong;
//  - an id already queued: its stored state (filed with its note, sent, or
//    queued), the queue unchanged; it should be filed when the vault is
//    unlocked and the entry was neither filed nor handed on;
//  - otherwise the capture is appended and answered queued; it should be
//    filed when the vault is unlocked.
// A rejection never changes the queue.
[[nodiscard]] LocalCaptureDecision receive(std::string_view id, std::string_view text, bool unlocked,
                                           const std::vector<LocalCapture>& queue, double now,
                                           const std::optional<std::string>& accountId);

// Records the note a capture became. The first entry with the id gets the
// note (and the text, if its own is empty); an unknown id is appended as a
// filed capture of no account.
[[nodiscard]] std::vector<LocalCapture> markFiled(std::string_view id, std::string_view noteId, std::string_view text,
                                                  const std::vector<LocalCapture>& queue, double now);

// Gives every entry without a note the note that `sealed` holds for its id.
[[nodiscard]] std::vector<LocalCapture> markSealed(const std::vector<LocalCapture>& queue,
                                                   const std::map<std::string, std::string>& sealed);

// The first entry with the id was handed to the ingest service.
[[nodiscard]] std::vector<LocalCapture> markFlushed(std::string_view id, const std::vector<LocalCapture>& queue);

// The queue without every entry of that id.
[[nodiscard]] std::vector<LocalCapture> removing(std::string_view id, const std::vector<LocalCapture>& queue);

// The entries still to be filed or handed on, in queue order: no note, not
// handed on, a text that is not blank, and of the given account (an absent
// account on either side matches every account). The two give the same list;
// each names what its caller does with it.
[[nodiscard]] std::vector<LocalCapture> pendingIngest(const std::vector<LocalCapture>& queue,
                                                      const std::optional<std::string>& accountId);
[[nodiscard]] std::vector<LocalCapture> pendingFile(const std::vector<LocalCapture>& queue,
                                                    const std::optional<std::string>& accountId);

}  // namespace vevu::LocalCaptureQueue
