// Whole vault snapshots for the snapshot merge tests, written as the rows a
// document holds so that each test shows the JSON it merges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::fixtures::snapshots {

inline const std::string kSealed = R"({"v":1,"iv":"aXY=","data":"ZA=="})";

inline std::string number(double value) { return toJSONText(JSONValue(value)); }

// A note row that reads as a typed note; `more` adds members (",\"x\":1").
inline std::string note(std::string_view id, double updatedAt, std::string_view more = "", double createdAt = 1) {
    return R"({"id":")" + std::string(id) + R"(","title":)" + kSealed + R"(,"body":)" + kSealed + R"(,"plainText":)" +
           kSealed + R"(,"brainId":"b","tagIds":[],"source":"web","createdAt":)" + number(createdAt) +
           R"(,"updatedAt":)" + number(updatedAt) + std::string(more) + "}";
}

inline std::string todo(std::string_view id, double updatedAt, std::string_view more = "") {
    return R"({"id":")" + std::string(id) + R"(","title":)" + kSealed +
           R"(,"brainId":"b","status":"open","recurrence":"none","createdAt":1,"updatedAt":)" + number(updatedAt) +
           std::string(more) + "}";
}

// An attachment row; `data` false leaves its sealed bytes out.
inline std::string attachment(std::string_view id, double updatedAt, bool data, std::string_view more = "") {
    return R"({"id":")" + std::string(id) + R"(","noteId":"n","kind":"file","mimeType":"text/plain","filename":)" +
           kSealed + R"(,"size":1,"createdAt":1,"updatedAt":)" + number(updatedAt) +
           (data ? R"(,"data":{"v":1,"iv":"aXY=","data":")" + std::string(id) + R"("})" : std::string()) +
           std::string(more) + "}";
}

// A vault configuration with this passphrase salt; `more` adds members.
inline std::string config(std::string_view salt, std::string_view more = "") {
    return R"({"version":2,"enabled":true,"kdf":"pbkdf2-sha256","iterations":1000,"passphraseSalt":")" +
           std::string(salt) + R"(","recoverySalt":"cg==","passphraseWrap":)" + kSealed + R"(,"recoveryWrap":)" +
           kSealed + R"(,"verifier":)" + kSealed + std::string(more) + "}";
}

inline std::string tomb(std::string_view id, double deletedAt) {
    return R"({"id":")" + std::string(id) + R"(","deletedAt":)" + number(deletedAt) + "}";
}

// The rows joined as a JSON array.
inline std::string list(const std::vector<std::string>& rows) {
    std::string text = "[";
    for (const std::string& row : rows) text += (text.size() > 1 ? "," : "") + row;
    return text + "]";
}

// A snapshot read from the members of its document ("\"updatedAt\":5,...").
inline VaultSnapshot document(std::string_view members) {
    return VaultSnapshot::fromJSONText("{" + std::string(members) + "}");
}

// The snapshot as the next load reads it: written and read again.
inline VaultSnapshot reloaded(const VaultSnapshot& snapshot) {
    return VaultSnapshot::fromJSONText(snapshot.toJSONText());
}

// The ids of typed rows, in order, joined by spaces.
template <class Row>
std::string ids(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows) text += (text.empty() ? "" : " ") + row.id;
    return text;
}

inline std::string ids(const JSONArray& rows) {
    std::string text;
    for (const JSONValue& row : rows) {
        const JSONValue* id = row.find("id");
        text += (text.empty() ? "" : " ") + (id && id->isString() ? *id->stringValue() : toJSONText(row));
    }
    return text;
}

template <class Row>
std::string ids(const RowList<Row>& rows) {
    return ids(rows.rows());
}

inline std::string tombs(const std::vector<Tombstone>& list) {
    std::string text;
    for (const Tombstone& t : list) text += (text.empty() ? "" : " ") + t.id + "@" + number(t.deletedAt);
    return text;
}

// The row of the array with this id; nullptr when none has it.
inline const JSONValue* rowWithId(const JSONArray& rows, std::string_view id) {
    for (const JSONValue& row : rows) {
        const JSONValue* value = row.find("id");
        if (value && value->isString() && *value->stringValue() == id) return &row;
    }
    return nullptr;
}

}  // namespace vevu::fixtures::snapshots
