// A person's photo through the real widget over an open vault: the initial
// at once and the photo once opened off the main thread, the initial for a
// photo that does not open or decode, a replaced or removed photo, and the
// photo dropped while the vault is locked.
#include <QColor>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/screens/people/PersonPhoto.hpp"
#include "kit/PersonAvatar.hpp"
#include "tests/Vevu/screens/people/PeopleScreenTest.hpp"

namespace vevu {
namespace {

class PersonPhotoTest : public fixtures::PeopleScreenTest {
protected:
    // The colour in the middle of the picture shown.
    static QColor middle(const PersonPhoto& photo) {
        const QImage& picture = photo.avatar().picture();
        return picture.pixelColor(picture.width() / 2, picture.height() / 2);
    }
};

TEST_F(PersonPhotoTest, ShowsTheInitialAtOnceAndThePhotoOnceOpenedOffTheMainThread) {
    const VaultPerson mia = seedWithPhoto("person-mia", "mia Chen", photoFile("pfile-red", pngBytes(Qt::red)));
    PersonPhoto photo(model(), 32);
    photo.setPerson(modelPerson(mia.id));
    // Nothing was opened on the way in: the initial shows until the worker
    // is done.
    EXPECT_FALSE(photo.showsPicture());
    EXPECT_TRUE(photo.opening());
    EXPECT_EQ(photo.avatar().letter(), QStringLiteral("M"));
    ASSERT_TRUE(waitFor([&] { return photo.showsPicture(); }));
    EXPECT_FALSE(photo.opening());
    EXPECT_EQ(middle(photo), QColor(Qt::red));
    EXPECT_EQ(photo.avatar().side(), 32);
    // Small: cut down to the pixels it fills.
    EXPECT_LE(photo.avatar().picture().width(), 64);
}

TEST_F(PersonPhotoTest, APhotoThatDoesNotOpenOrDecodeShowsTheInitial) {
    struct Case {
        std::string name;
        std::optional<PersonFile> avatar;
    };
    const crypto::Bytes notAPicture{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    const std::vector<Case> table{{"none", std::nullopt},
                                  {"sealed elsewhere", sealedElsewhere("pfile-other-key")},
                                  {"not a picture", photoFile("pfile-text", notAPicture)}};
    int made = 0;
    for (const Case& c : table) {
        const std::string id = "person-" + std::to_string(++made);
        const VaultPerson seeded =
            c.avatar ? seedWithPhoto(id, c.name, *c.avatar) : seedPerson(VaultPerson::make({.id = id, .name = c.name}));
        PersonPhoto photo(model(), 32);
        photo.setPerson(modelPerson(seeded.id));
        ASSERT_TRUE(waitFor([&] { return !photo.opening(); })) << c.name;
        settle();
        EXPECT_FALSE(photo.showsPicture()) << c.name;
        EXPECT_EQ(photo.avatar().letter(), QString::fromStdString(c.name).left(1).toUpper()) << c.name;
    }
}

TEST_F(PersonPhotoTest, ANewPhotoIsOpenedAgainAndARemovedOneFallsBackToTheInitial) {
    const VaultPerson mia = seedWithPhoto("person-mia", "Mia", photoFile("pfile-red", pngBytes(Qt::red)));
    PersonPhoto photo(model(), 40);
    photo.setPerson(modelPerson(mia.id));
    ASSERT_TRUE(waitFor([&] { return photo.showsPicture(); }));

    // The same photo again (a rename, say) keeps what is shown.
    VaultPerson renamed = modelPerson(mia.id);
    renamed.name = "Amelia";
    photo.setPerson(renamed);
    EXPECT_TRUE(photo.showsPicture());
    EXPECT_FALSE(photo.opening());
    EXPECT_EQ(photo.avatar().name(), QStringLiteral("Amelia"));

    // A photo just chosen, held in memory until it is written.
    VaultPerson green = modelPerson(mia.id);
    green.avatar = photoFile("pfile-green", pngBytes(Qt::green));
    photo.setPerson(green);
    EXPECT_FALSE(photo.showsPicture());
    ASSERT_TRUE(waitFor([&] { return photo.showsPicture(); }));
    EXPECT_EQ(middle(photo), QColor(Qt::green));

    VaultPerson without = green;
    without.avatar.reset();
    photo.setPerson(without);
    EXPECT_FALSE(photo.showsPicture());
    EXPECT_FALSE(photo.opening());
}

TEST_F(PersonPhotoTest, LockingDropsThePhotoAndTheKeyBringsItBack) {
    const VaultPerson mia = seedWithPhoto("person-mia", "Mia", photoFile("pfile-red", pngBytes(Qt::red)));
    PersonPhoto photo(model(), 32);
    photo.setPerson(modelPerson(mia.id));
    ASSERT_TRUE(waitFor([&] { return photo.showsPicture(); }));
    const crypto::SymmetricKey key = *model().dek.get();

    model().lockVault();
    settle();
    EXPECT_FALSE(photo.showsPicture());
    EXPECT_FALSE(photo.opening());

    // The photo follows the model's key alone.
    model().dek.set(key);
    ASSERT_TRUE(waitFor([&] { return photo.showsPicture(); }));
    EXPECT_EQ(middle(photo), QColor(Qt::red));
}

TEST_F(PersonPhotoTest, APhotoArrivingAfterItsWidgetWentIsDropped) {
    const VaultPerson mia = seedWithPhoto("person-mia", "Mia", photoFile("pfile-red", pngBytes(Qt::red)));
    settle();
    const std::size_t before = model().runtime().liveTasks();
    auto photo = std::make_unique<PersonPhoto>(model(), 32);
    photo->setPerson(modelPerson(mia.id));
    ASSERT_TRUE(photo->opening());
    EXPECT_EQ(model().runtime().liveTasks(), before + 1);
    photo.reset();
    // The opening is cancelled: whatever the worker answers reaches nobody.
    EXPECT_TRUE(waitFor([&] { return model().runtime().liveTasks() == before; }));
    settle();
}

TEST_F(PersonPhotoTest, TheColumnsCardsShowThePhotos) {
    const VaultPerson mia = seedWithPhoto("person-mia", "Mia", photoFile("pfile-red", pngBytes(Qt::red)));
    const VaultPerson bad = seedWithPhoto("person-bad", "Bad", sealedElsewhere("pfile-bad"));
    PeopleColumn& people = column();
    ASSERT_NE(people.card(mia.id), nullptr);
    ASSERT_TRUE(waitFor([&] { return people.card(mia.id)->photo().showsPicture(); }));
    ASSERT_TRUE(waitFor([&] { return !people.card(bad.id)->photo().opening(); }));
    EXPECT_FALSE(people.card(bad.id)->photo().showsPicture());
    EXPECT_EQ(people.card(mia.id)->photo().avatar().side(), PersonCard::photoSize);
}

}  // namespace
}  // namespace vevu
