// The desktop's colour scheme, read from a fake settings portal on a private
// session bus, and the application palette that follows it.
#include "desktop/ColorSchemeReader.hpp"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "FakeSettingsPortal.hpp"
#include "QtPrivateSessionBus.hpp"
#include "desktop/AppearanceFollower.hpp"
#include "kit/WidgetAppearance.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using fixtures::FakeSettingsPortal;

namespace {

// An upper limit for one wait, not a delay: the waits below return as soon as their condition
// holds.
constexpr int answerMs = 5000;
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Gives each test a bus of its own with two named connections, one for the fake portal and one for
// the code under test, so that every answer really travels over D-Bus. The bus is declared first
// because the connections are made from it, and so it is also destroyed last.
class DesktopColorSchemeTest : public fixtures::WidgetTest {
protected:
    fixtures::QtPrivateSessionBus bus;
    QDBusConnection portalSide = bus.connect(QStringLiteral("portal"));
    QDBusConnection appSide = bus.connect(QStringLiteral("app"));

    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(portalSide.isConnected()) << bus.address().toStdString();
        ASSERT_TRUE(appSide.isConnected());
    }

    // Starts a reader and waits for its first answer, a scheme or none.
    static void startAndWait(ColorSchemeReader& reader) {
        // Both spies are in place before start(), so an answer given during that call is counted
        // too.
        QSignalSpy schemes(&reader, &ColorSchemeReader::schemeChanged);
        QSignalSpy unavailable(&reader, &ColorSchemeReader::unavailable);
        reader.start();
        // A failed assertion leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !schemes.isEmpty() || !unavailable.isEmpty(); }, answerMs));
    }
};

}  // namespace

TEST_F(DesktopColorSchemeTest, ReadsTheSchemeAtStart) {
    struct Case {
        const char* name;
        QVariant value;
        std::optional<DesktopColorScheme> scheme;
    };
    // Unsigned and signed numbers are both read: 1 is dark either way, and 7 counts as no
    // preference. A negative number or a text gives no scheme at all. The invalid QVariant makes
    // the portal answer with its NotFound error.
    const Case cases[] = {
        {"prefer dark", QVariant(1u), DesktopColorScheme::dark},
        {"prefer light", QVariant(2u), DesktopColorScheme::light},
        {"no preference", QVariant(0u), DesktopColorScheme::noPreference},
        {"a later value", QVariant(7u), DesktopColorScheme::noPreference},
        {"signed", QVariant(1), DesktopColorScheme::dark},
        {"negative", QVariant(-1), std::nullopt},
        {"text", QVariant(QStringLiteral("dark")), std::nullopt},
        {"unknown key", QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        // With false the portal refuses ReadOne, so the value can only come through Read, wrapped
        // in one more variant; the expected scheme is the same.
        for (const bool hasReadOne : {true, false}) {
            // The portal lives for one round: its destructor gives up the bus name, which the next
            // round's portal registers again.
            FakeSettingsPortal portal(portalSide, hasReadOne);
            portal.colorScheme = c.value;
            ColorSchemeReader reader(appSide);
            startAndWait(reader);
            EXPECT_EQ(reader.scheme(), c.scheme) << c.name << (hasReadOne ? "" : " through Read");
        }
    }
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalThereIsNoScheme) {
    ColorSchemeReader reader(appSide);
    // A second spy beside the one inside startAndWait, to check that the signal comes exactly
    // once.
    QSignalSpy unavailable(&reader, &ColorSchemeReader::unavailable);
    startAndWait(reader);
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_EQ(reader.scheme(), std::nullopt);
}

TEST_F(DesktopColorSchemeTest, FollowsAnnouncedChanges) {
    FakeSettingsPortal portal(portalSide, true);
    portal.colorScheme = QVariant(2u);
    ColorSchemeReader reader(appSide);
    startAndWait(reader);
    ASSERT_EQ(reader.scheme(), DesktopColorScheme::light);
    // Created after the first answer, so it counts announced changes only: dark is the first,
    // light the second.
    QSignalSpy schemes(&reader, &ColorSchemeReader::schemeChanged);

    portal.announce(appearanceGroup, colorSchemeKey, QVariant(1u));
    ASSERT_TRUE(schemes.wait(answerMs));
    EXPECT_EQ(reader.scheme(), DesktopColorScheme::dark);

    // Other settings, other groups and unreadable values change nothing; the
    // light scheme announced after them shows they were all seen.
    portal.announce(appearanceGroup, QStringLiteral("accent-color"), QVariant(2u));
    portal.announce(QStringLiteral("org.gnome.desktop.interface"), colorSchemeKey, QVariant(2u));
    portal.announce(appearanceGroup, colorSchemeKey, QVariant(QStringLiteral("light")));
    portal.announce(appearanceGroup, colorSchemeKey, QVariant(1u));  // unchanged: no signal
    // Messages from one connection arrive in the order sent, so this signal comes after the four
    // before it have been handled.
    portal.announce(appearanceGroup, colorSchemeKey, QVariant(2u));
    ASSERT_TRUE(schemes.wait(answerMs));
    EXPECT_EQ(reader.scheme(), DesktopColorScheme::light);
    // Had one of the four announcements in between changed the scheme, the count would be above 2.
    ASSERT_EQ(schemes.count(), 2);
    EXPECT_EQ(schemes.at(1).at(0).value<DesktopColorScheme>(), DesktopColorScheme::light);
}

TEST_F(DesktopColorSchemeTest, TheApplicationPaletteFollowsTheDesktop) {
    // What the platform gave, told apart from both appearance palettes.
    QPalette platform = appearancePalette(Appearance::light);
    // A window colour that neither appearance palette uses, so the checks can tell which palette
    // is in force.
    platform.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xEE));
    // Set before the follower exists, as this is the palette that "no preference" has to bring
    // back.
    QApplication::setPalette(platform);
    const auto window = [] { return QApplication::palette().color(QPalette::Window); };

    FakeSettingsPortal portal(portalSide, true);
    portal.colorScheme = QVariant(1u);
    AppearanceFollower follower(appSide);
    follower.start();
    // The palette is compared right after this without another wait, so the follower must have
    // applied it by the time the scheme can be seen here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return follower.reader().scheme().has_value(); }, answerMs));
    EXPECT_EQ(window(), appearancePalette(Appearance::dark).color(QPalette::Window));
    EXPECT_EQ(appearanceOf(QApplication::palette()), Appearance::dark);

    portal.announce(appearanceGroup, colorSchemeKey, QVariant(0u));
    // The value 0 is no preference: the dark palette gives way to the platform's own, not to the
    // light one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window() == platform.color(QPalette::Window); }, answerMs));

    portal.announce(appearanceGroup, colorSchemeKey, QVariant(2u));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window() == appearancePalette(Appearance::light).color(QPalette::Window); }, answerMs));
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalThePlatformPaletteStays) {
    QPalette platform = appearancePalette(Appearance::dark);
    // Differs from the plain dark palette, so putting either appearance palette in its place would
    // show.
    platform.setColor(QPalette::Window, QColor(0x20, 0x10, 0x30));
    QApplication::setPalette(platform);
    AppearanceFollower follower(appSide);
    QSignalSpy unavailable(&follower.reader(), &ColorSchemeReader::unavailable);
    follower.start();
    // wait() counts only signals that come after it is called, so the answer has to arrive through
    // the event loop, not inside start().
    ASSERT_TRUE(unavailable.wait(answerMs));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x20, 0x10, 0x30));
}
