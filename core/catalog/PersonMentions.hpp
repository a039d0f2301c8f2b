// People as "@" mentions see them. A capture names people with "@" and a
// name; `ensure` turns those names into person ids, making a new person for
// a name that matches nobody, and `read` feeds the mention menu.
//
// Person rows are handled as the raw JSON objects of the snapshot's people
// list. Only "id" and "name" of a row are read; existing rows are never
// changed, new rows are appended whole.
#pragma once

#include <string>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu::PersonMentions {

// The people of the rows, in row order. A row is left out, silently, when it
// is not an object with a text "id", or its "name" is neither a non-empty
// text nor a sealed text that opens with `dek` to a non-empty name.
[[nodiscard]] std::vector<MentionPerson> read(const JSONArray& people, const SymmetricKey& dek);

struct Ensured {
    JSONArray people;              // the rows, with every new row appended
    std::vector<std::string> ids;  // the person id of each name that resolved, each once
};

// Resolves the typed names (without "@"), in order. A name matches the first
// known person with the same slug or the same name ignoring case (accents
// count); otherwise, unless it is a reserved mention, a new person is made:
// "-" and "_" read as spaces, white space collapsed, case kept. A name that
// comes out empty (blank, "-", "__") makes nobody, and an empty slug never
// matches anybody. People made here count as known for the later names.
// Throws the sealing errors of the vault cryptography, and JSONEncodeError
// for a `now` that is not finite; nothing of the call is kept then.
[[nodiscard]] Ensured ensure(const std::vector<std::string>& names, const JSONArray& people, const SymmetricKey& dek,
                             double now);

}  // namespace vevu::PersonMentions
