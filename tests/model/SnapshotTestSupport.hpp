// Rows and documents for the vault snapshot tests, as JSON text.
#pragma once

#include <string>

#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::fixtures::snapshots {

// JSON text of a sealed value, placed into the rows without quotes because it is an object and not
// a string.
inline const std::string kSnapshotEnvelope = R"({"v":1,"iv":"aXY=","data":"ZA=="})";

// A valid vault configuration record.
inline const std::string kVault =
    R"({"version":2,"enabled":true,"kdf":"pbkdf2-sha256","iterations":600000,"passphraseSalt":"c2FsdA==",)"
    R"("recoverySalt":"c2FsdDI=","passphraseWrap":{"v":1,"iv":"aXY=","data":"cA=="},)"
    R"("recoveryWrap":{"v":1,"iv":"aXY=","data":"cg=="},"verifier":{"v":1,"iv":"aXY=","data":"dg=="}})";

// A stored note row as this build writes it, with `extra` members (text
// starting with ",") appended.
inline std::string noteRow(const std::string& id, const std::string& extra = "") {
    // The id goes between quotes as it is, so it must not contain characters that JSON needs
    // escaped. The sealed fields share one envelope, which leaves the id and the extra members to
    // tell rows apart.
    return R"({"id":")" + id + R"(","title":)" + kSnapshotEnvelope + R"(,"body":)" + kSnapshotEnvelope +
           R"(,"plainText":)" + kSnapshotEnvelope +
           R"(,"brainId":"b","tagIds":[],"source":"web","createdAt":1,"updatedAt":2)" + extra + "}";
}

inline std::string todoRow(const std::string& id, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","title":)" + kSnapshotEnvelope +
           R"(,"brainId":"b","status":"open","recurrence":"none","createdAt":1,"updatedAt":2)" + extra + "}";
}

// Belongs to the note with the id "n", whatever id the attachment itself is given.
inline std::string attachmentRow(const std::string& id, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","noteId":"n","kind":"file","mimeType":"text/plain","filename":)" +
           kSnapshotEnvelope + R"(,"size":3,"createdAt":1,"updatedAt":2)" + extra + "}";
}

inline VaultSnapshot decode(const std::string& text) { return VaultSnapshot::fromJSONText(text); }
// Returns the exact text, so tests that compare it also check key order and number spelling.
inline std::string encode(const VaultSnapshot& snapshot) { return snapshot.toJSONText(); }
inline std::string reencode(const std::string& text) { return encode(decode(text)); }
inline std::string writtenText(const JSONValue& value) { return toJSONText(value); }

}  // namespace vevu::fixtures::snapshots
