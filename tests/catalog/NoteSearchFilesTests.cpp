/*
 * Checks how encrypted attachment rows become searchable files. The name and the transcript are
 * opened separately, and failure means something different for each: without a readable name the
 * whole row is left out, while an unreadable transcript is merely absent and the file can still be
 * found by name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/NoteSearch.hpp"

namespace vevu {
namespace {

StoredAttachment row(std::string id, CipherEnvelope filename, std::optional<CipherEnvelope> transcript) {
    StoredAttachment stored;
    stored.id = std::move(id);
    stored.noteId = "note-1";
    stored.filename = std::move(filename);
    stored.transcript = std::move(transcript);
    return stored;
}

TEST(NoteSearchFiles, OpensNamesAndTranscriptsSkippingWhatWillNotOpen) {
    const SymmetricKey key = SymmetricKey::random();
    const SymmetricKey otherKey = SymmetricKey::random();
    // The byte 0xff cannot occur in UTF-8. These bytes decrypt correctly with the right key, so
    // the rows using them fail at reading the text, not at opening the envelope.
    const std::vector<std::uint8_t> notUtf8{0xff, 0xfe, 'a'};
    const std::vector<StoredAttachment> rows{
        row("a1", Vault::encrypt("memo.m4a", key), Vault::encrypt("hello there", key)),
        row("a2", Vault::encrypt("x.pdf", otherKey), std::nullopt),                 // wrong key: left out
        row("a3", Vault::encrypt(notUtf8, key), std::nullopt),                      // not UTF-8: left out
        row("a4", Vault::encrypt("plan.pdf", key), Vault::encrypt("t", otherKey)),  // transcript absent
        row("a5", CipherEnvelope{}, std::nullopt),                                  // empty envelope
        row("a6", Vault::encrypt("b.txt", key), Vault::encrypt(notUtf8, key)),
    };
    // The remaining files keep the order of their rows.
    const std::vector<SearchFile> files = NoteSearch::files(rows, key);
    EXPECT_EQ(files, (std::vector<SearchFile>{{"a1", "note-1", "memo.m4a", "hello there"},
                                              {"a4", "note-1", "plan.pdf", std::nullopt},
                                              {"a6", "note-1", "b.txt", std::nullopt}}));
}

}  // namespace
}  // namespace vevu
