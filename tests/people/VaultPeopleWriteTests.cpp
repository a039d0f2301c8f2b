/*
 * Builds rows with VaultPeople::row and checks them in two ways, by opening single sealed fields
 * and by reading the whole row back. The second argument of row is the previous row, or null for a
 * new person; it supplies the keys this model does not know. Files take their contents from bytes
 * when new and from the stored entry once they have been read. The remaining tests cover the
 * errors thrown for lost files and unwritable times, and the texts of PeopleError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "people/PeopleError.hpp"
#include "people/VaultPeople.hpp"

namespace vevu {
namespace {

using fixtures::people::keyOf;
using fixtures::people::opened;

class VaultPeopleWrite : public ::testing::Test {
protected:
    SymmetricKey key = keyOf(3);

    // Fills every field the tests look at, so a field lost on the way out or back shows up. The
    // empty title is deliberate: it is sealed on writing but absent after reading.
    VaultPerson fullPerson() {
        VaultPerson person = VaultPerson::make({
            .id = "person-1",
            .name = "Ann Lee",
            .company = "Acme",
            .title = "",
            .emails = {"ann@acme.io"},
            .phones = {{"contact-+1555", "+1 555", "work"}},
            .websites = {"https://ann.io"},
            .birthday = "May 4",
            .notes = "Likes tea",
            .source = "import",
            .lastUsedAt = 1700000000500.0,
            .createdAt = 1700000000000.0,
            .updatedAt = 1700000000250.0,
        });
        PersonFile photo{.id = "pfile-1",
                         .kind = AttachmentKind::image,
                         .mimeType = "image/jpeg",
                         .filename = "me.jpg",
                         .size = 3,
                         .createdAt = 1700000000100.0,
                         .bytes = crypto::Bytes{1, 2, 3}};
        // The avatar takes a copy, so the changes to photo below make a second file without
        // altering it. Both share the three bytes, the size and the creation time.
        person.avatar = photo;
        photo.id = "pfile-2";
        photo.filename = "cv.pdf";
        photo.kind = AttachmentKind::file;
        photo.mimeType = "application/pdf";
        person.files.push_back(photo);
        return person;
    }

    VaultPerson readBack(const JSONValue& row) {
        const std::vector<VaultPerson> people = VaultPeople::read({row}, {}, key);
        if (people.size() != 1) {
            ADD_FAILURE() << "row not read back";
            return VaultPerson{};
        }
        return people.front();
    }
};

TEST_F(VaultPeopleWrite, SealsEveryPersonalFieldAndReadsBack) {
    const VaultPerson person = fullPerson();
    const JSONValue row = VaultPeople::row(person, nullptr, key);
    // A sealed value is stored as an object, so a value that is not an object is in the clear.
    // These five keys stay readable without the key.
    for (const char* clear : {"id", "source", "createdAt", "updatedAt", "lastUsedAt"}) {
        ASSERT_TRUE(row.find(clear)) << clear;
        EXPECT_FALSE(row.find(clear)->isObject()) << clear;
    }
    EXPECT_EQ(opened(row.find("name"), key), "Ann Lee");
    EXPECT_EQ(opened(row.find("title"), key), "");  // an empty text is sealed as it is
    // A contact list is sealed as one JSON text, not field by field, so this comparison also fixes
    // the order of the keys: id, value, label.
    EXPECT_EQ(opened(row.find("emails"), key),
              R"([{"id":"contact-ann@acme.io","value":"ann@acme.io","label":"email"}])");
    // The writer escapes slashes, and the opened text must match it exactly.
    EXPECT_EQ(opened(row.find("websites"), key), R"(["https:\/\/ann.io"])");
    const JSONValue* avatar = row.find("avatar");
    ASSERT_TRUE(avatar);
    // An entry mixes clear and sealed parts: the blob flag and the size can be read directly,
    // while the filename has to be opened.
    EXPECT_EQ(*avatar->find("blob"), JSONValue(true));
    EXPECT_EQ(opened(avatar->find("filename"), key), "me.jpg");
    EXPECT_EQ(*avatar->find("size"), JSONValue(3));

    VaultPerson back = readBack(row);
    // What reading gives differs only where the model says so: files come
    // back with their stored entries instead of bytes, and an empty title is
    // absent.
    EXPECT_EQ(back.name, person.name);
    EXPECT_EQ(back.company, person.company);
    EXPECT_FALSE(back.title);
    EXPECT_EQ(back.labeledEmails, person.labeledEmails);
    EXPECT_EQ(back.phones, person.phones);
    EXPECT_EQ(back.websites, person.websites);
    EXPECT_EQ(back.birthday, person.birthday);
    EXPECT_EQ(back.notes, person.notes);
    EXPECT_EQ(back.source, "import");
    EXPECT_EQ(back.lastUsedAt, person.lastUsedAt);
    EXPECT_EQ(back.createdAt, person.createdAt);
    EXPECT_EQ(back.updatedAt, person.updatedAt);
    ASSERT_TRUE(back.avatar);
    EXPECT_EQ(back.avatar->filename, "me.jpg");
    EXPECT_FALSE(back.avatar->bytes);
    // The contents are opened from the stored entry on request, which shows that the row itself
    // carries them.
    EXPECT_EQ(VaultPeople::bytes(*back.avatar, key), (crypto::Bytes{1, 2, 3}));
    ASSERT_EQ(back.files.size(), 1u);
    EXPECT_EQ(back.files[0].kind, AttachmentKind::file);
    EXPECT_EQ(back.files[0].mimeType, "application/pdf");
}

TEST_F(VaultPeopleWrite, RewritingKeepsForeignKeysAndStoredFilesAsTheyWere) {
    // The previous row gets a key the model does not know, and the person is read from that row so
    // that its files hold stored entries rather than bytes.
    JSONValue previous = VaultPeople::row(fullPerson(), nullptr, key);
    previous.objectValue()->set("pinnedBy", JSONObject{{"device", "tablet"}});
    VaultPerson person = readBack(previous);
    person.name = "Ann Lee-Smith";
    // Clearing the company and setting the time to 0 must remove keys that the previous row still
    // has. Merely copying the old row and overwriting the fields that are set would leave both
    // values behind.
    person.company.reset();
    person.lastUsedAt = 0;
    const JSONValue row = VaultPeople::row(person, &previous, key);

    EXPECT_EQ(*row.find("pinnedBy"), (JSONValue(JSONObject{{"device", "tablet"}})));
    EXPECT_FALSE(row.find("company"));
    EXPECT_FALSE(row.find("lastUsedAt"));
    EXPECT_FALSE(readBack(row).lastUsedAt);
    EXPECT_EQ(opened(row.find("name"), key), "Ann Lee-Smith");
    // The photo and files were not sealed again.
    EXPECT_EQ(*row.find("avatar"), *previous.find("avatar"));
    EXPECT_EQ(*row.find("files"), *previous.find("files"));
}

TEST_F(VaultPeopleWrite, AFileWithNeitherEntryNorBytesIsGone) {
    VaultPerson person = fullPerson();
    // The file has a name but neither stored nor bytes, so there is nothing to write. The row is
    // refused as a whole rather than written without the file.
    person.files.push_back(PersonFile{.id = "pfile-3", .filename = "lost.txt"});
    // EXPECT_THROW checks just the type, so the error is caught here to compare its value and its
    // text.
    try {
        VaultPeople::row(person, nullptr, key);
        FAIL() << "no error";
    } catch (const VaultWriteError& error) {
        EXPECT_EQ(error, VaultWriteError::missing());
        EXPECT_EQ(error.errorDescription(), "That is gone. It may have been deleted on another device.");
    }
}

TEST_F(VaultPeopleWrite, TimesThatCannotBeWrittenAreRefused) {
    VaultPerson person = fullPerson();
    person.updatedAt = std::nan("");
    EXPECT_THROW(VaultPeople::row(person, nullptr, key), JSONEncodeError);
    // Starting from a fresh person leaves lastUsedAt as the one bad time. Infinity is greater than
    // 0, so it passes the test for being set and then fails in the encoder.
    person = fullPerson();
    person.lastUsedAt = std::numeric_limits<double>::infinity();
    EXPECT_THROW(VaultPeople::row(person, nullptr, key), JSONEncodeError);
    person.lastUsedAt = std::nan("");  // not greater than 0: simply left out
    EXPECT_FALSE(VaultPeople::row(person, nullptr, key).find("lastUsedAt"));
}

TEST_F(VaultPeopleWrite, BytesOnDemand) {
    // The blob flag alone is not enough: without data there is nothing to open, and the error is
    // the one for a missing file. Data sealed with another key does exist, so that case below
    // gives a crypto error instead.
    const PersonFile noData{.id = "f", .stored = JSONValue(JSONObject{{"id", "f"}, {"blob", true}})};
    EXPECT_THROW(VaultPeople::bytes(noData, key), VaultWriteError);
    const PersonFile otherKey{
        .id = "f", .stored = JSONValue(JSONObject{{"id", "f"}, {"data", Vault::encrypt("x", keyOf(4)).toJSON()}})};
    EXPECT_THROW(VaultPeople::bytes(otherKey, key), VevuCryptoError);
    EXPECT_THROW(VaultPeople::bytes(PersonFile{.id = "f"}, key), VaultWriteError);
}

TEST(PeopleError, Descriptions) {
    EXPECT_EQ(PeopleError::tooLarge("movie.mov").errorDescription(), "movie.mov is too large.");
    EXPECT_EQ(PeopleError::emptyName().errorDescription(), "A person needs a name.");
    EXPECT_EQ(PeopleError::unreadable().errorDescription(),
              "Could not open one of these people, so they were not merged.");
    EXPECT_EQ(PeopleError::notAPhoto().errorDescription(), "Choose a photo.");
    EXPECT_EQ(PeopleError::tooBigToSync().errorDescription(),
              "This person has too much text to sync. Vevu long notes as a thought.");
    // Equality covers the file name as well as the kind of error, so two tooLarge errors match
    // only for the same name.
    EXPECT_EQ(PeopleError::tooLarge("a"), PeopleError::tooLarge("a"));
    EXPECT_FALSE(PeopleError::tooLarge("a") == PeopleError::tooLarge("b"));
    EXPECT_FALSE(PeopleError::emptyName() == PeopleError::notAPhoto());
}

}  // namespace
}  // namespace vevu
