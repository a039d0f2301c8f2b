// The inline file contents of a person row. The photo and file entries of a
// row hold their sealed bytes under "data"; an entry marked "blob": true
// sends those bytes apart from the row, so the row as synced (and as its
// size limit is measured) leaves them out, and a row pulled without them
// takes them back from the copy this device holds.
#pragma once

#include "model/JSONValue.hpp"

namespace vevu::PersonBlobs {

// The row without the "data" of its blob entries: the "avatar" when it is an
// object whose "blob" is true, and each such object in a "files" list.
// Entries not marked, a "files" value that is not a list, and every other
// member stay exactly as they are. The removed contents are never copied.
[[nodiscard]] JSONObject strippingBlobData(const JSONObject& person);

// The row with its contents filled from another copy of the same person:
// the "avatar" object and each object of the "files" list that lacks "data"
// take the "data" of the last entry with the same string "id" (canonical
// equivalence) that has one among the other row's avatar and files. Entries without a string "id", entries that hold "data" (null too)
// and every other member stay exactly as they are.
JSONObject fillingBlobData(const JSONObject& person, const JSONObject& other);

}  // namespace vevu::PersonBlobs
