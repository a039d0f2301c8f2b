// People as "@" mentions see them. A capture names people with "@" and a
// name; `ensure` turns those names into person ids, making a new person for
// a name that matches nobody, and `read` feeds the mention menu.
//
// Person rows are handled as the raw JSON objects of the snapshot's people
// list. Only "id" and "name" of a row are read; existing rows are never
// changed, new rows are appended whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu::PersonMentions {

// The people of the rows, in row order. A row is left out, silently, when it
// is not an object with a text "id", or its "name" is neither a non-empty
// text nor a sealed text that opens with `dek` to a non-empty name.
[[nodiscard]] std::vector<MentionPerson> read(const JSONArray& people, const SymmetricKey& dek);

// The known people of a people list as typed names are matched against
// them: each name opened once, with its slug and its case-free form looked
// up by map. Worked out once for a state of the vault's people and shared by
// every capture filed against it.
class Directory {
public:
    Directory() = default;
    // The people of the rows as read() gives them. A row whose id and stored
    // name are those of a row `earlier` read with the same key is not opened
    // again: its reading is taken from there. A person whose stored row
    // changed is thus read anew, and nothing else is.
    Directory(const JSONArray& people, const SymmetricKey& dek, const Directory* earlier = nullptr);

    // The first person, in row order, whose slug is the typed name's slug
    // (an empty slug matches nobody) or whose name is the typed name ignoring
    // case (accents count).
    [[nodiscard]] const MentionPerson* match(std::string_view typed, const std::string& slug) const;
    void add(MentionPerson person);

    [[nodiscard]] std::size_t size() const noexcept { return people_.size(); }
    [[nodiscard]] const MentionPerson& person(std::size_t index) const { return people_.at(index).person; }

private:
    struct Known {
        MentionPerson person;
        std::string slug;
        std::string caselessName;
    };
    // What a stored name read as: nothing when it does not open.
    struct Reading {
        JSONValue storedName;
        std::optional<Known> known;
    };

    [[nodiscard]] static std::optional<Known> readKnown(const std::string& id, const JSONValue& storedName,
                                                        const SymmetricKey& dek);
    // What `earlier` read for a row with this id and stored name, if it read one.
    [[nodiscard]] const Reading* readingOf(const std::string& id, const JSONValue& storedName) const;
    void add(Known known);

    std::vector<Known> people_;
    std::unordered_map<std::string, std::size_t> bySlug_;
    std::unordered_map<std::string, std::size_t> byName_;
    // The reading of each stored row, by person id, for the next list.
    std::unordered_multimap<std::string, Reading> readings_;
    std::optional<SymmetricKey> key_;
};

// Resolves typed names against a directory that it leaves as it is, making a
// person for each name that matches nobody. People made count as known for
// every later name, over all calls on one resolver: the people of a thought
// and those of its await lines are made once.
class Resolver {
public:
    // `known` and `dek` must outlive the resolver.
    Resolver(const Directory& known, const SymmetricKey& dek, double now);

    // The person id of each name that resolved, in order, each once, as
    // ensure() resolves them. Throws as ensure() does.
    [[nodiscard]] std::vector<std::string> resolve(const std::vector<std::string>& names);

    // The rows made so far, in the order made.
    [[nodiscard]] const JSONArray& made() const noexcept { return made_; }
    [[nodiscard]] JSONArray takeMade() && { return std::move(made_); }

private:
    [[nodiscard]] const MentionPerson* match(std::string_view typed, const std::string& slug) const;

    const Directory& known_;
    const SymmetricKey& dek_;
    double now_;
    Directory madeHere_;
    JSONArray made_;
};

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
