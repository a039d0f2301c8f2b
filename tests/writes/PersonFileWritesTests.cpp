// A person's photo and files: made from what the user drops, kept in the
// person's row, stamped and stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PeopleWriteSupport.hpp"
#include "model/VaultWriteError.hpp"
#include "people/PeopleError.hpp"
#include "support/ErrorFixtures.hpp"
#include "writes/PeopleWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::people;
using fixtures::errorOf;
using Bytes = std::vector<std::uint8_t>;

// An 8 by 8 red picture.
const Bytes kPng = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b,
                    0x6d, 0x29, 0xdc, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38,
                    0x21, 0x27, 0x87, 0x15, 0x31, 0x0c, 0x2d, 0x09, 0x00, 0x90, 0xbf, 0x41, 0x01, 0xcf, 0x70,
                    0xa1, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Every file built here carries the same fixed text and the number 1200.0, whatever its type, so a
// test only has to give the name, the type and the bytes. The braces fill IncomingAttachment by
// position, so the order here must follow that type.
IncomingAttachment fileOf(std::string filename, std::string mimeType, Bytes bytes) {
    return IncomingAttachment{std::move(filename), std::move(mimeType), std::move(bytes), "words", 1200.0};
}

// The size is tested first so that the three index reads stay in range. An empty vector is simply
// no JPEG, and so is one holding nothing beyond the three marker bytes.
bool isJpeg(const Bytes& bytes) { return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

// Ann, who has a contract already.
VaultSnapshot annsVault() {
    // The contract is stamped with kBefore, so a write at kNow that restamped it would show up
    // when the entries are compared.
    VaultPerson ann = stampedPerson("person-a", "Ann");
    ann.files = {PersonWrites::newFile(fileOf("contract.pdf", "application/pdf", {1, 2, 3}), kBefore)};
    // The order matters: Ann is people[0] and Bea people[1], and the photo test reads Bea's row by
    // that index.
    return withPeople(received({}, {}), {ann, stampedPerson("person-b", "Bea")});
}

TEST(PersonAvatar, APictureBecomesTheSmallJpegPhotoStoredInTheRow) {
    const VaultSnapshot vault = annsVault();

    // A PNG goes in and a JPEG must come out, so the name loses its .png for .jpg and the type
    // changes with it. The words of the name, spaces included, stay.
    const VaultSnapshot written =
        VaultWrites::setPersonAvatar("person-a", fileOf("Me at work.png", "image/png", kPng), vault, key(), kNow);

    const VaultPerson ann = personIn(written, "person-a");
    ASSERT_TRUE(ann.avatar);
    EXPECT_EQ(ann.avatar->filename, "Me at work.jpg");
    EXPECT_EQ(ann.avatar->mimeType, "image/jpeg");
    EXPECT_EQ(ann.avatar->kind, AttachmentKind::image);
    EXPECT_EQ(ann.avatar->createdAt, kNowMs);
    // The stored photo is opened with the key before it is looked at. The recorded size must count
    // these bytes, not those of the PNG that was handed in.
    const Bytes photo = VaultPeople::bytes(*ann.avatar, key());
    EXPECT_TRUE(isJpeg(photo));
    EXPECT_EQ(ann.avatar->size, static_cast<std::int64_t>(photo.size()));
    EXPECT_EQ(ann.updatedAt, kNowMs);
    // The photo is kept apart from the files, so the contract is still the single entry.
    EXPECT_EQ(ann.files.size(), 1U);
    expectFutureKept(written, "person-a");
    // Bea's whole row is compared, which proves that setting Ann's photo neither stamps nor seals
    // another person again.
    EXPECT_EQ(written.people[1], vault.people[1]);

    // Another photo replaces it; none clears it.
    const VaultSnapshot again =
        VaultWrites::setPersonAvatar("person-a", fileOf("b.png", "image/png", kPng), written, key(), kNow + 5000);
    EXPECT_EQ(personIn(again, "person-a").avatar->filename, "b.jpg");
    // The same picture bytes are given both times, yet the replacement must have an id of its own.
    EXPECT_NE(personIn(again, "person-a").avatar->id, ann.avatar->id);
    const VaultSnapshot cleared = VaultWrites::setPersonAvatar("person-a", std::nullopt, again, key(), kNow + 9000);
    EXPECT_EQ(personIn(cleared, "person-a").avatar, std::nullopt);
    // The stamp is that of the clearing, 9000 after kNow, and not the 5000 of the replacement
    // before it. The offset carries over one to one.
    EXPECT_EQ(personIn(cleared, "person-a").updatedAt, kNowMs + 9000);
    expectFutureKept(cleared, "person-a");
}

// Bea never had a photo, so nothing in her row changes but the stamp. The write must not return
// early because the old and new photo are both empty.
TEST(PersonAvatar, ClearingAPhotoThatIsNotThereStillStampsThePerson) {
    const VaultSnapshot written = VaultWrites::setPersonAvatar("person-b", std::nullopt, annsVault(), key(), kNow);
    EXPECT_EQ(personIn(written, "person-b").updatedAt, kNowMs);
    expectFutureKept(written, "person-b");
}

TEST(PersonAvatar, WhatIsNoPictureOrNoPersonIsRefused) {
    const VaultSnapshot vault = withPeople(annsVault(), {}, {unopenableRow("person-hidden")});
    // The first is refused although its bytes begin as its type says, because that type is no
    // picture. The second claims to be a PNG but stops after four bytes of the signature, so the
    // claimed type is not enough either.
    const std::vector<IncomingAttachment> notPhotos = {
        fileOf("scan.pdf", "application/pdf", {0x25, 0x50, 0x44, 0x46}),
        fileOf("broken.png", "image/png", {0x89, 0x50, 0x4e, 0x47}),
    };
    for (const IncomingAttachment& file : notPhotos) {
        EXPECT_EQ(errorOf<PeopleError>([&] { VaultWrites::setPersonAvatar("person-a", file, vault, key(), kNow); }),
                  PeopleError::notAPhoto())
            << file.filename;
    }
    // A row that cannot be opened is answered just like an id that is not in the vault. The three
    // calls carry nothing else to object to: no photo, no files and an unknown file id. The error
    // can therefore only come from looking up the person.
    for (const char* id : {"person-hidden", "person-none"}) {
        EXPECT_EQ(errorOf<VaultWriteError>([&] { VaultWrites::setPersonAvatar(id, std::nullopt, vault, key(), kNow); }),
                  VaultWriteError::missing())
            << id;
        EXPECT_EQ(errorOf<VaultWriteError>([&] { VaultWrites::addPersonFiles(id, {}, vault, key(), kNow); }),
                  VaultWriteError::missing())
            << id;
        EXPECT_EQ(errorOf<VaultWriteError>([&] { VaultWrites::removePersonFile(id, "pfile-x", vault, key(), kNow); }),
                  VaultWriteError::missing())
            << id;
    }
}

TEST(PersonFiles, AddedFilesFollowTheOnesThereInOrderEachWithItsOwnId) {
    const VaultSnapshot vault = annsVault();
    const std::vector<IncomingAttachment> files = {fileOf("notes.txt", "text/plain", {'h', 'i'}),
                                                   fileOf("voice.m4a", "audio/mp4", {9, 9, 9, 9})};

    const VaultSnapshot written = VaultWrites::addPersonFiles("person-a", files, vault, key(), kNow);

    const VaultPerson ann = personIn(written, "person-a");
    ASSERT_EQ(ann.files.size(), 3U);
    // The whole entry is compared, so adding files must leave the earlier one with its id, its
    // time and its stored content as they were.
    EXPECT_EQ(ann.files[0], personIn(vault, "person-a").files[0]);
    EXPECT_EQ(ann.files[1].filename, "notes.txt");
    EXPECT_EQ(ann.files[1].kind, AttachmentKind::file);
    EXPECT_EQ(VaultPeople::bytes(ann.files[1], key()), Bytes({'h', 'i'}));
    EXPECT_EQ(ann.files[2].filename, "voice.m4a");
    // The kind follows the MIME type: audio/mp4 gives audio, while text/plain above falls to the
    // general kind, file.
    EXPECT_EQ(ann.files[2].kind, AttachmentKind::audio);
    EXPECT_EQ(ann.files[2].size, 4);
    EXPECT_EQ(ann.files[2].createdAt, kNowMs);
    EXPECT_NE(ann.files[1].id, ann.files[2].id);
    EXPECT_EQ(ann.updatedAt, kNowMs);
    expectFutureKept(written, "person-a");

    // Nothing to add still stamps and stores.
    EXPECT_EQ(personIn(VaultWrites::addPersonFiles("person-b", {}, vault, key(), kNow), "person-b").updatedAt, kNowMs);
}

TEST(PersonFiles, AFileOverTheLimitStopsTheWholeAddition) {
    const VaultSnapshot vault = annsVault();
    // The small file stands first, so the refusal comes although an acceptable file precedes the
    // large one. The large one is a single byte over maxFileBytes.
    std::vector<IncomingAttachment> files = {
        fileOf("small.txt", "text/plain", {'o', 'k'}),
        fileOf("huge.bin", "", Bytes(static_cast<std::size_t>(PersonWrites::maxFileBytes) + 1, 0)),
    };
    // The list is moved into the call, so the lambda may run only once. The error names the file
    // at fault, and since a write hands its result back as a new snapshot, the throw leaves no row
    // with only small.txt added.
    EXPECT_EQ(
        errorOf<PeopleError>([&] { VaultWrites::addPersonFiles("person-a", std::move(files), vault, key(), kNow); }),
        PeopleError::tooLarge("huge.bin"));
}

TEST(PersonFiles, RemovingTakesEveryEntryWithTheIdAndNeverThePhoto) {
    VaultPerson ann = stampedPerson("person-a", "Ann");
    PersonFile twin = PersonWrites::newFile(fileOf("a.txt", "text/plain", {1}), kBefore);
    PersonFile other = PersonWrites::newFile(fileOf("b.txt", "text/plain", {2}), kBefore);
    // The twin stands first and last, so a removal that stopped at the first match would leave two
    // entries instead of one.
    ann.files = {twin, other, twin};
    ann.avatar = PersonWrites::newFile(fileOf("face.jpg", "image/jpeg", {3}), kBefore);
    // The photo is given the twin's id on purpose: a removal that also looked at the photo would
    // clear it here.
    ann.avatar->id = twin.id;
    const VaultSnapshot vault = withPeople(received({}, {}), {ann});

    const VaultPerson removed =
        personIn(VaultWrites::removePersonFile("person-a", twin.id, vault, key(), kNow), "person-a");
    ASSERT_EQ(removed.files.size(), 1U);
    EXPECT_EQ(removed.files[0].id, other.id);
    ASSERT_TRUE(removed.avatar);
    EXPECT_EQ(removed.avatar->id, twin.id);
    EXPECT_EQ(removed.updatedAt, kNowMs);

    // This starts again from the first vault, hence three files. An id that matches nothing is no
    // error, and the person is still stamped.
    const VaultPerson untouched =
        personIn(VaultWrites::removePersonFile("person-a", "pfile-none", vault, key(), kNow), "person-a");
    EXPECT_EQ(untouched.files.size(), 3U);
    EXPECT_EQ(untouched.updatedAt, kNowMs);
}

}  // namespace
}  // namespace vevu
