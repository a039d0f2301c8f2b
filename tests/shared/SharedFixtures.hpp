// JSON pieces of shared brains for the tests of this folder: a sealed value,
// a public key, a wrapped brain key, and the rows of a small shared brain
// with every kind of row the service keeps for one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu::fixtures {

inline constexpr std::string_view sealedText =
    R"({"v":1,"iv":"bm9uY2Vub25jZTE=","data":"c2VhbGVkIGJ5dGVzIGFuZCB0YWc="})";

inline constexpr std::string_view publicJwkText =
    R"({"kty":"EC","crv":"P-256","x":"f83OJ3D2xF1Bg8vub9tLe1gHMzV76e8Tus9uPHvRVEU","y":"x_FEzRu9m36HLN_tue659LNpXW6pCyStikYjKIWI5a0","ext":true,"key_ops":[]})";

inline std::string wrapText() {
    return std::string(R"({"v":1,"alg":"ecdh-p256+aes-gcm","epk":)") + std::string(publicJwkText) +
           R"(,"iv":"aXZpdml2aXZpdml2","data":"d3JhcHBlZCBicmFpbiBrZXkgYW5kIGl0cyB0YWcgYnl0ZXM="})";
}

// A shared brain's rows: one brain carrying this device's sharing state, a
// pinned note, a tag, two todos (one assigned), an attachment with its
// bytes inline, the three tombstone lists, and comments kept as
// unrecognised keys.
inline std::string sharedRowsText() {
    std::string text =
        R"({"revision":7,"updatedAt":1700000000000,)"
        R"("brains":[{"id":"brain-s1","name":"Garden","color":"#336699","createdAt":1,"sharedId":"s1",)"
        R"("sharedRole":"owner","sharedToken":"tok","keyEpoch":2,"sharedRevision":7,"pinned":true}],)"
        R"("notes":[{"id":"note-1","title":$S,"body":$S,"plainText":$S,"brainId":"brain-s1","tagIds":[],)"
        R"("source":"web","pinned":true,"createdAt":2,"updatedAt":3}],)"
        R"("tags":[{"id":"tag-1","name":$S}],)"
        R"("todos":[{"id":"todo-1","title":$S,"brainId":"brain-s1","status":"open","recurrence":"none",)"
        R"("createdAt":4,"updatedAt":5,"assigneeAccountId":"acct-me"},)"
        R"({"id":"todo-2","title":$S,"brainId":"brain-s1","status":"done","recurrence":"none","createdAt":4,)"
        R"("updatedAt":5}],)"
        R"("attachments":[{"id":"att-1","noteId":"note-1","kind":"file","mimeType":"text/plain","filename":$S,)"
        R"("size":12,"createdAt":6,"updatedAt":7,"data":$S}],)"
        R"("deletedAttachments":[],"deletedNotes":[{"id":"note-0","deletedAt":8}],"deletedTodos":[],)"
        R"("comments":[{"id":"comment-1","body":$S}],"deletedComments":[{"id":"comment-0"}]})";
    for (std::size_t at = text.find("$S"); at != std::string::npos; at = text.find("$S", at)) {
        text.replace(at, 2, sealedText);
    }
    return text;
}

// The kind of JSONDecodeError the call throws; fails the test when it
// throws nothing or another error.
inline std::optional<JSONDecodeError::Kind> decodeErrorOf(const std::function<void()>& call) {
    const std::optional<JSONDecodeError> error = errorOf<JSONDecodeError>(call);
    return error ? std::optional<JSONDecodeError::Kind>(error->kind()) : std::nullopt;
}

}  // namespace vevu::fixtures
