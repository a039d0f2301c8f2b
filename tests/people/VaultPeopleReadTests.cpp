/*
 * Feeds hand-built JSON rows through VaultPeople::read and checks what each stored form turns
 * into. Fields may be plain or sealed with the fixture's key, and sealing with another key makes a
 * field that cannot be opened. A row without a usable id or name is dropped whole, while a bad
 * value in another field falls back to a default or to nothing and the person survives. The last
 * test covers envelopeFromJSON by itself, the step that recognises a sealed value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "model/JSONWriter.hpp"
#include "people/EnvelopeJSON.hpp"
#include "people/VaultPeople.hpp"

namespace vevu {
namespace {

using fixtures::people::keyOf;
using fixtures::people::sealed;

class VaultPeopleRead : public ::testing::Test {
protected:
    // Rows here are sealed with this key or with a different keyOf number, which makes the value
    // unreadable to read.
    SymmetricKey key = keyOf(7);

    std::vector<VaultPerson> read(JSONArray rows, std::vector<Tombstone> deleted = {}) {
        return VaultPeople::read(rows, deleted, key);
    }

    // One row read on its own; fails the test when it is left out.
    VaultPerson readOne(JSONObject row) {
        const std::vector<VaultPerson> people = read({JSONValue(std::move(row))});
        // ADD_FAILURE records the failure and lets the helper go on to return a value. An ASSERT
        // macro could not be used, since it returns nothing from a function that must return a
        // person. The early return also keeps front() from being called on an empty vector.
        if (people.size() != 1) {
            ADD_FAILURE() << "row left out";
            return VaultPerson{};
        }
        return people.front();
    }
};

TEST_F(VaultPeopleRead, AMinimalRowTakesEveryDefault) {
    const VaultPerson person = readOne({{"id", "person-1"}, {"name", "Ann"}});
    EXPECT_EQ(person.id, "person-1");
    EXPECT_EQ(person.name, "Ann");
    EXPECT_EQ(person.source, "manual");
    EXPECT_EQ(person.createdAt, 0);
    EXPECT_EQ(person.updatedAt, 0);
    EXPECT_FALSE(person.lastUsedAt);
    // These five are optionals, so a missing key stays distinct from a text; source and the two
    // times above have fixed defaults instead.
    EXPECT_FALSE(person.company || person.title || person.birthday || person.notes || person.avatar);
    EXPECT_TRUE(person.labeledEmails.empty() && person.phones.empty() && person.websites.empty() &&
                person.files.empty());
}

TEST_F(VaultPeopleRead, RowsWithoutAUsableIdOrNameAreLeftOut) {
    // The first seven rows each break one condition: a name that is empty, not a text, sealed with
    // another key or sealed but empty, an id that is a number or missing, and a row that is no
    // object. A sealed name is therefore judged by what it opens to. The last two rows share an id
    // and both come back, so a caller cannot count on unique ids.
    const JSONArray rows{
        JSONValue(JSONObject{{"id", "empty-name"}, {"name", ""}}),
        JSONValue(JSONObject{{"id", "number-name"}, {"name", 12}}),
        JSONValue(JSONObject{{"id", "other-key"}, {"name", sealed("Ann", keyOf(9))}}),
        JSONValue(JSONObject{{"id", "sealed-empty"}, {"name", sealed("", key)}}),
        JSONValue(JSONObject{{"id", 5}, {"name", "Ann"}}),
        JSONValue(JSONObject{{"name", "Ann"}}),
        JSONValue("person-x"),
        JSONValue(JSONObject{{"id", "ok"}, {"name", sealed("Bea", key)}}),
        JSONValue(JSONObject{{"id", "ok"}, {"name", "Bea again"}}),  // same id, still read
    };
    const std::vector<VaultPerson> people = read(rows);
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].name, "Bea");
    EXPECT_EQ(people[1].name, "Bea again");
}

TEST_F(VaultPeopleRead, TombstonedIdsAreNotRead) {
    // The first row was updated at 9e12, long after its tombstone's time of 1, and is still left
    // out. The match is by id and a later update does not bring a person back.
    const JSONArray rows{JSONValue(JSONObject{{"id", "person-1"}, {"name", "Ann"}, {"updatedAt", 9e12}}),
                         JSONValue(JSONObject{{"id", "person-2"}, {"name", "Bea"}})};
    const std::vector<VaultPerson> people = read(rows, {Tombstone("person-1", 1)});
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].id, "person-2");
}

TEST_F(VaultPeopleRead, ContactsInEveryStoredForm) {
    // Contacts may be bare texts, objects, or a JSON array written as a text, as the phones are. A
    // blank value and the number 12 are dropped. An id that is not a text is replaced by a derived
    // one, and a label that is not a text by the list's default.
    const VaultPerson person = readOne({
        {"id", "person-1"},
        {"name", "Ann"},
        {"emails", JSONArray{"  Ann@X.io ", JSONObject{{"value", " Work@Co.COM "}, {"label", "work"}, {"extra", true}},
                             JSONObject{{"value", "   "}}, JSONObject{{"id", 4}, {"value", "b@c.d"}},
                             JSONObject{{"id", "own"}, {"value", "!!"}, {"label", 3}}, 12}},
        {"phones", "[\"+1 (555) 010 99\"]"},
    });
    const std::vector<LabeledContact> expected{
        {"contact-ann@x.io", "Ann@X.io", "email"},
        {"contact-work@co.com", "Work@Co.COM", "work"},
        {"contact-b@c.d", "b@c.d", "email"},
        {"own", "!!", "email"},
    };
    EXPECT_EQ(person.labeledEmails, expected);
    EXPECT_EQ(person.phones, (std::vector<LabeledContact>{{"contact-+155501099", "+1 (555) 010 99", "mobile"}}));
}

TEST_F(VaultPeopleRead, SealedListsAndTheirFailures) {
    // A sealed list is opened and then parsed as JSON, and text that does not parse gives an empty
    // list. Websites drop the number 7 but keep the empty text, whereas a blank contact value is
    // dropped.
    const VaultPerson person = readOne({
        {"id", "person-1"},
        {"name", "Ann"},
        {"emails", sealed(R"([{"id":"c1","value":"a@b.c","label":"personal"}])", key)},
        {"phones", sealed("not json", key)},
        {"websites", JSONArray{7, "https://ann.io", ""}},
        {"files", sealed("[]", key)},
    });
    EXPECT_EQ(person.labeledEmails, (std::vector<LabeledContact>{{"c1", "a@b.c", "personal"}}));
    EXPECT_TRUE(person.phones.empty());
    EXPECT_EQ(person.websites, (std::vector<std::string>{"https://ann.io", ""}));
    EXPECT_TRUE(person.files.empty());  // only an array is read for files

    // Unlike a name, a list sealed with another key costs just that list, not the person.
    const VaultPerson wrongKey = readOne({{"id", "p"}, {"name", "A"}, {"emails", sealed("[\"a@b.c\"]", keyOf(1))}});
    EXPECT_TRUE(wrongKey.labeledEmails.empty());
}

TEST_F(VaultPeopleRead, OptionalTextsPlainOrSealed) {
    // An empty text counts as absent whether it is plain, like the title, or sealed, like the
    // notes.
    const VaultPerson person = readOne({
        {"id", "person-1"},
        {"name", "Ann"},
        {"company", sealed("Acme", key)},
        {"title", ""},
        {"birthday", "May 4"},
        {"notes", sealed("", key)},
    });
    EXPECT_EQ(person.company, "Acme");
    EXPECT_FALSE(person.title);
    EXPECT_EQ(person.birthday, "May 4");
    EXPECT_FALSE(person.notes);
}

TEST_F(VaultPeopleRead, NumbersAsNumbersOrWholeTexts) {
    struct Case {
        JSONValue value;
        std::optional<double> lastUsedAt;
    };
    const Case cases[] = {
        {JSONValue(1700000000000.0), 1700000000000.0},
        {JSONValue("1700000000000"), 1700000000000.0},
        {JSONValue(" 17"), std::nullopt},  // surrounding spaces make it unreadable
        {JSONValue("soon"), std::nullopt},
        {JSONValue("nan"), std::nullopt},  // could never be written back
        {JSONValue("inf"), std::nullopt},
        {JSONValue(true), std::nullopt},
    };
    // Each value goes into both fields because they fail differently: an unreadable lastUsedAt is
    // absent, an unreadable createdAt is 0.
    for (const Case& c : cases) {
        const VaultPerson person =
            readOne({{"id", "p"}, {"name", "A"}, {"lastUsedAt", c.value}, {"createdAt", c.value}});
        EXPECT_EQ(person.lastUsedAt, c.lastUsedAt) << toJSONText(c.value);
        EXPECT_EQ(person.createdAt, c.lastUsedAt.value_or(0)) << toJSONText(c.value);
    }
    // A source that is not a text becomes "manual", but an empty text is kept, unlike an empty
    // title.
    EXPECT_EQ(readOne({{"id", "p"}, {"name", "A"}, {"source", 3}}).source, "manual");
    EXPECT_EQ(readOne({{"id", "p"}, {"name", "A"}, {"source", ""}}).source, "");
}

TEST_F(VaultPeopleRead, FileEntries) {
    // The entry with a number for its id is dropped, so five entries give four files. The others
    // each mix good fields with missing or unreadable ones, which fall back one by one.
    const VaultPerson person = readOne({
        {"id", "p"},
        {"name", "A"},
        {"avatar", JSONObject{{"kind", "image"}}},  // no text id: no avatar
        {"files",
         JSONArray{
             JSONObject{{"id", "f1"}, {"filename", "SCAN.JPG"}, {"size", "2048"}, {"createdAt", "12"}},
             JSONObject{{"id", "f2"}, {"filename", ""}, {"size", 12.9}, {"kind", "audio"}, {"mimeType", "x/y"}},
             JSONObject{{"id", "f3"}, {"filename", sealed("notes.txt", key)}, {"size", true}},
             JSONObject{{"id", "f4"}, {"filename", sealed("x", keyOf(2))}, {"size", 1e300}, {"kind", "video"}},
             JSONObject{{"id", 5}},
         }},
    });
    EXPECT_FALSE(person.avatar);
    ASSERT_EQ(person.files.size(), 4u);
    const PersonFile& scan = person.files[0];
    // This entry has no kind, yet it reads as an image while notes.txt below reads as a plain
    // file. The upper-case extension does not matter.
    EXPECT_EQ(scan.kind, AttachmentKind::image);
    EXPECT_EQ(scan.mimeType, "application/octet-stream");
    EXPECT_EQ(scan.size, 2048);
    EXPECT_EQ(scan.createdAt, 12);
    // Reading does not open the contents: bytes stays empty and stored carries the whole entry for
    // later use.
    EXPECT_FALSE(scan.bytes);
    ASSERT_TRUE(scan.stored);
    EXPECT_EQ(*scan.stored, person.files[0].stored.value());
    EXPECT_EQ(*scan.stored->find("filename"), JSONValue("SCAN.JPG"));

    EXPECT_EQ(person.files[1].filename, "");
    // A fraction is cut off, not rounded, so 12.9 gives 12.
    EXPECT_EQ(person.files[1].size, 12);
    EXPECT_EQ(person.files[1].kind, AttachmentKind::audio);
    EXPECT_EQ(person.files[1].mimeType, "x/y");

    EXPECT_EQ(person.files[2].filename, "notes.txt");
    EXPECT_EQ(person.files[2].size, 0);
    EXPECT_EQ(person.files[2].kind, AttachmentKind::file);

    EXPECT_EQ(person.files[3].filename, "file");  // unreadable name
    EXPECT_EQ(person.files[3].size, 0);           // beyond any 64-bit size
}

TEST(EnvelopeJSON, ReadsTheVersionLeniently) {
    const JSONObject base{{"iv", "aXY="}, {"data", "ZGF0YQ=="}};
    // Leaving v out omits the key altogether, which differs from passing a JSON null. A nullopt
    // result means the envelope itself was refused.
    const auto versionOf = [&](std::optional<JSONValue> v, EnvelopeTextVersion mode) {
        JSONObject object = base;
        if (v) object.set("v", *v);
        const auto envelope = envelopeFromJSON(JSONValue(object), mode);
        return envelope ? std::optional<std::int64_t>(envelope->v) : std::nullopt;
    };
    using Mode = EnvelopeTextVersion;
    EXPECT_EQ(versionOf(std::nullopt, Mode::parsed), 1);
    EXPECT_EQ(versionOf(JSONValue(2.9), Mode::parsed), 2);
    // The mode matters for a version written as text: "2" is 2 when parsed and 1 under
    // countsAsOne. Text that is no number gives 1 as well, but 1e300, too large for the 64-bit
    // field, refuses the envelope instead of falling back.
    EXPECT_EQ(versionOf(JSONValue("2"), Mode::parsed), 2);
    EXPECT_EQ(versionOf(JSONValue("2"), Mode::countsAsOne), 1);
    EXPECT_EQ(versionOf(JSONValue("two"), Mode::parsed), 1);
    EXPECT_EQ(versionOf(JSONValue(nullptr), Mode::parsed), 1);
    EXPECT_EQ(versionOf(JSONValue(1e300), Mode::parsed), std::nullopt);
    // Both iv and data must be present as texts; there is no default for either.
    EXPECT_FALSE(envelopeFromJSON(JSONValue(JSONObject{{"iv", "a"}})));
    EXPECT_FALSE(envelopeFromJSON(JSONValue(JSONObject{{"iv", "a"}, {"data", 1}})));
    EXPECT_FALSE(envelopeFromJSON(JSONValue("sealed")));
}

}  // namespace
}  // namespace vevu
