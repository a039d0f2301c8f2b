// One capture becomes its records. The engine reads the inline syntax and
// the date phrases of a capture request, resolves its brain, ensures its
// tags and people, screens and seals its files, and builds the thought, its
// todos and its awaits, each in the clear and sealed. It changes nothing:
// the caller applies the result to the vault, or drops it.
//
// Every function is pure over its arguments; the calendar (the user's
// current one, read by the caller) decides where days begin.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "capture/CaptureRequest.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "engine/CaptureCatalog.hpp"
#include "engine/CaptureDays.hpp"
#include "engine/CaptureError.hpp"
#include "engine/CapturedTodos.hpp"
#include "engine/CapturedVevu.hpp"
#include "model/Brain.hpp"
#include "model/JSONValue.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/Tag.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::CaptureEngine {

// The records of one capture filed against a catalog of the vault's brains,
// tags and people (made with the same `dek`): the thought, its files, todos
// and awaits, and only the tags and person rows the capture made. Its cost
// follows the capture, not the size of the vault. `settings` give the
// default check-on time of new awaits; `now` is the current time in ms since
// 1970. Throws as the build over whole lists below does.
[[nodiscard]] CaptureRecords build(const CaptureRequest& request, const CaptureCatalog& catalog,
                                   const SymmetricKey& dek, const std::optional<SnapshotSettings>& settings, double now,
                                   const time::Calendar& calendar);

// The same over the vault's whole lists, returned with the capture's rows
// added; it reads every list first, so a caller filing many captures keeps a
// catalog instead. `people` are the vault's person rows;
// `settings` give the default check-on time of new awaits; `now` is the
// current time in ms since 1970.
//
// Throws CaptureError::empty when there is neither text nor an accepted file
// (with the first screening message, or "Nothing to vevu"), and passes on
// the errors of sealing and of making people. Nothing partial is returned.
[[nodiscard]] CapturedVevu build(const CaptureRequest& request, const std::vector<Brain>& brains,
                                 const std::vector<Tag>& tags, const SymmetricKey& dek,
                                 const std::vector<JSONValue>& people, const std::optional<SnapshotSettings>& settings,
                                 double now, const time::Calendar& calendar);

// A one-line capture filed as todos only, against a catalog of the vault's
// lists: the todos and only the tags made. As buildTodos below otherwise.
[[nodiscard]] std::optional<TodoRecords> buildTodos(const CaptureRequest& request, const CaptureCatalog& catalog,
                                                    const SymmetricKey& dek, double now,
                                                    const time::Calendar& calendar);

// A one-line capture filed as todos only, with no thought around them.
// Nothing (and no error) for a request with files, a text of several lines,
// a text with await lines below the first (the full build files those), or a
// capture filed into a shared brain: the caller then uses build().
// Throws CaptureError::empty("Nothing to track") when no title is left, and
// passes on sealing errors.
[[nodiscard]] std::optional<CapturedTodos> buildTodos(const CaptureRequest& request, const std::vector<Brain>& brains,
                                                      const std::vector<Tag>& tags, const SymmetricKey& dek, double now,
                                                      const time::Calendar& calendar);

// The id of the brain a typed brain path names, if any brain matches it.
[[nodiscard]] std::optional<std::string> resolveBrain(const std::optional<std::string>& path,
                                                      const std::vector<Brain>& brains);

}  // namespace vevu::CaptureEngine
