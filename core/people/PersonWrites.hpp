// What the vault's person writes need besides the row format: new files for
// a person, the size a row counts against its sync limit, and the rewrite of
// merged people's mentions in a thought.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/IncomingAttachment.hpp"
#include "model/JSONValue.hpp"
#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "people/PersonFile.hpp"
#include "storage/AttachmentPrep.hpp"

namespace vevu::PersonWrites {

// Largest file a person may carry (100 MiB); exactly this size is accepted.
inline constexpr std::int64_t maxFileBytes = 104'857'600;
// Largest person row, measured by rowBytes; the limit the record sync can
// carry.
inline constexpr std::size_t maxRowBytes = 245'760;

// A file the user adds to a person, ready to be sealed when the person is
// stored: prepared as attachments are (a HEIC picture becomes a JPEG), with
// a fresh "pfile-" id, the kind its MIME type and name give, its size and
// `now` as its creation time, its bytes in memory and no stored entry. A
// transcript or duration is not kept. Throws PeopleError (tooLarge, with the
// prepared file's name) for more than maxFileBytes.
[[nodiscard]] PersonFile newFile(IncomingAttachment file, double now,
                                 const AttachmentPrep::Encoder& encoder = AttachmentPrep::Encoder::system());

// A person's photo made from the file: the small JPEG of
// AttachmentPrep::avatar, then newFile. Throws PeopleError (notAPhoto) when
// the file is no picture that can be made small enough.
[[nodiscard]] PersonFile newPhoto(const IncomingAttachment& file, double now,
                                  const AttachmentPrep::Encoder& encoder = AttachmentPrep::Encoder::system());

// The bytes of the row's JSON text, written as the platform's encoder
// writes it, once the inline contents of its blob entries are left out
// (PersonBlobs::strippingBlobData). A row that is not an object measures 0.
// Throws JSONEncodeError for a number JSON cannot hold and JSONParseError
// for a row nested too deep to read back, as the platform's coders would.
[[nodiscard]] std::size_t rowBytes(const JSONValue& row);

// Refuses a row the sync cannot carry: a new row (`replaced` null) over
// maxRowBytes, or a changed row over it that measures more than the row it
// replaces. So a row already over the limit may be rewritten as long as it
// does not grow. Throws PeopleError (tooBigToSync) and rowBytes's errors.
void checkRowSize(const JSONValue& row, const JSONValue* replaced);

// The note with each old token, in order, replaced by `newToken` in its
// title, plain text and body (MentionRewrite); every other field unchanged.
// The merge write passes the "@" tokens of the merged people and stores the
// note again only when one of the three changed.
[[nodiscard]] Note rewriteMentions(const Note& note, const std::vector<std::string>& oldTokens,
                                   const std::string& newToken);

}  // namespace vevu::PersonWrites
