#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/time/Calendar.hpp"
#include "platform/time/detail/HostZone.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace {

using namespace vevu::time;

CalendarErrorCase caseOf(auto&& build) {
    try {
        build();
    } catch (const CalendarError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no CalendarError thrown";
    return CalendarErrorCase::invalidLocale;
}

TEST(CalendarSettings, KeepsWhatItWasBuiltWith) {
    const Calendar calendar("Europe/Berlin", 2, "de-DE");
    EXPECT_EQ(calendar.zoneId(), "Europe/Berlin");
    EXPECT_EQ(calendar.firstWeekday(), 2);
    EXPECT_EQ(calendar.localeId(), "de_DE");  // a BCP 47 tag is kept in ICU form
    EXPECT_EQ(calendar, Calendar("Europe/Berlin", 2, "de_DE"));
    EXPECT_NE(calendar, Calendar("Europe/Berlin", 1, "de_DE"));
}

TEST(CalendarSettings, RefusesSettingsThatNameNoCalendar) {
    EXPECT_EQ(caseOf([] { Calendar("Mars/Olympus_Mons"); }), CalendarErrorCase::unknownTimeZone);
    EXPECT_EQ(caseOf([] { Calendar(""); }), CalendarErrorCase::unknownTimeZone);
    EXPECT_EQ(caseOf([] { Calendar("Etc/Unknown"); }), CalendarErrorCase::unknownTimeZone);
    EXPECT_EQ(caseOf([] { Calendar(std::string_view("UTC\0x", 5)); }), CalendarErrorCase::unknownTimeZone);
    EXPECT_EQ(caseOf([] { Calendar("UTC", 0); }), CalendarErrorCase::invalidFirstWeekday);
    EXPECT_EQ(caseOf([] { Calendar("UTC", 8); }), CalendarErrorCase::invalidFirstWeekday);
    EXPECT_EQ(caseOf([] { Calendar::utc().withFirstWeekday(-1); }), CalendarErrorCase::invalidFirstWeekday);
    EXPECT_EQ(caseOf([] { Calendar::utc().withZone("Nowhere"); }), CalendarErrorCase::unknownTimeZone);

    EXPECT_FALSE(Calendar::make("Nowhere").has_value());
    EXPECT_FALSE(Calendar::make("UTC", 9).has_value());
    EXPECT_TRUE(Calendar::make("GMT").has_value());
}

TEST(CalendarSettings, WithChangesOneSettingOnly) {
    const Calendar base("America/New_York", 1, "en_US");
    const Calendar monday = base.withFirstWeekday(2);
    EXPECT_EQ(monday.firstWeekday(), 2);
    EXPECT_EQ(monday.zoneId(), base.zoneId());
    EXPECT_EQ(monday.localeId(), base.localeId());
    EXPECT_EQ(base.firstWeekday(), 1);

    EXPECT_EQ(base.withZone("UTC").zoneId(), "UTC");
    EXPECT_EQ(base.withLocale("fr_FR").localeId(), "fr_FR");
}

// Restores ICU's process defaults after a test changed them.
class IcuDefaults : public ::testing::Test {
protected:
    // The test main sets TZ after the process started, which the first look
    // at the host's zone takes for a move of the host: it would make the
    // host's zone ICU's default over the zone a test picks first. Looked at
    // here, the test alone decides.
    void SetUp() override { static_cast<void>(Calendar::current()); }

    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
    }
};

TEST_F(IcuDefaults, CurrentReadsTheProcessZoneAndLocale) {
    const Calendar pinned = Calendar::current();  // the test main pins New York and en_US
    EXPECT_EQ(pinned.zoneId(), "America/New_York");
    EXPECT_EQ(pinned.localeId(), "en_US");
    EXPECT_EQ(pinned.firstWeekday(), 1);

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin"));
    const Calendar german = Calendar::current();
    EXPECT_EQ(german.zoneId(), "Europe/Berlin");
    EXPECT_EQ(german.localeId(), "de_DE");
    EXPECT_EQ(german.firstWeekday(), 2);  // German weeks start on Monday
}

TEST_F(IcuDefaults, CurrentKeepsTheZoneOfALocaleWithKeywords) {
    // Locales whose keyword values hold hyphens were read as language tags
    // and refused, so the whole calendar fell back to UTC.
    for (const char* localeId : {"ar_SA@calendar=islamic-umalqura", "de_DE@currency=EUR", "ja_JP@calendar=japanese"}) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(localeId), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin"));
        const Calendar current = Calendar::current();
        EXPECT_EQ(current.zoneId(), "Europe/Berlin") << localeId;
        EXPECT_EQ(current.localeId(), localeId);
    }
    EXPECT_EQ(Calendar("UTC", 1, "en-US-u-ca-buddhist").localeId(), "en_US@calendar=buddhist");
}

TEST_F(IcuDefaults, CurrentFallsBackToUtcForAnUnknownDefaultZone) {
    icu::TimeZone::adoptDefault(icu::TimeZone::getUnknown().clone());
    EXPECT_EQ(Calendar::current().zoneId(), "UTC");
}

TEST_F(IcuDefaults, CurrentFollowsTheHostZoneWhenItChanges) {
    using vevu::fixtures::ScopedVariable;
    constexpr double kJune11Utc = 1749600000000.0;  // 2025-06-11 00:00 UTC
    {
        const ScopedVariable tz("TZ", "Asia/Tokyo");
        EXPECT_EQ(Calendar::current().zoneId(), "Asia/Tokyo");

        // A zone the program picked itself stays while the host's is unchanged.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Paris"));
        EXPECT_EQ(Calendar::current().zoneId(), "Europe/Paris");

        ::setenv("TZ", "Australia/Adelaide", 1);
        const Calendar adelaide = Calendar::current();
        EXPECT_EQ(adelaide.zoneId(), "Australia/Adelaide");
        const auto local = adelaide.components(kJune11Utc);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(local->hour, 9);  // winter there: UTC+09:30
        EXPECT_EQ(local->minute, 30);
    }
    // TZ is New York's again.
    EXPECT_EQ(Calendar::current().zoneId(), "America/New_York");
}

// The current calendar is kept between calls: each change of the zone or
// the locale alone, and a return to an earlier pair, must still give the
// calendar made of the new pair, first weekday included.
TEST_F(IcuDefaults, CurrentFollowsEveryChangeOfTheZoneOrTheLocaleAlone) {
    struct Step {
        const char* zone;
        const char* locale;
        int firstWeekday;
    };
    const Step steps[] = {
        {"America/New_York", "en_US", 1},
        {"America/New_York", "de_DE", 2},                  // the locale alone
        {"Europe/Berlin", "de_DE", 2},                     // the zone alone
        {"Europe/Berlin", "fa_IR", 7},                     // weeks from Saturday
        {"Europe/Berlin", "fa_IR@calendar=gregorian", 7},  // a keyword alone
        {"America/New_York", "en_US", 1},                  // back to the first pair
        {"Etc/Unknown", "en_US", 1},                       // a zone ICU cannot name
        {"America/New_York", "en_US", 1},
    };
    const Calendar before = Calendar::current();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.zone) + " " + step.locale);
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(step.locale), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(step.zone));
        const std::string zone = std::string(step.zone) == "Etc/Unknown" ? "UTC" : step.zone;
        const Calendar expected(zone, step.firstWeekday, step.locale);
        EXPECT_EQ(Calendar::current(), expected);
        EXPECT_EQ(Calendar::current(), expected);
    }
    // A calendar taken earlier keeps what it was made of.
    EXPECT_EQ(before, Calendar("America/New_York", 1, "en_US"));
}

// Threads keep their calendars apart: one changing ICU's defaults is seen by
// another at its next call.
TEST_F(IcuDefaults, CurrentOnAnotherThreadSeesTheChange) {
    const auto currentElsewhere = [] {
        std::optional<Calendar> seen;
        std::thread([&seen] { seen = Calendar::current(); }).join();
        return *seen;
    };
    EXPECT_EQ(currentElsewhere().zoneId(), "America/New_York");
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
    EXPECT_EQ(currentElsewhere().zoneId(), "Asia/Tokyo");
    EXPECT_EQ(Calendar::current().zoneId(), "Asia/Tokyo");
}

TEST(HostZoneStamp, ChangesWithTheVariableOrWhereTheZoneLinkLeads) {
    using vevu::time::detail::HostZoneStamp;
    const vevu::fixtures::TempFolder folder;
    for (const char* name : {"Berlin", "Tokyo"}) std::ofstream(folder / name) << "zone data of " << name;
    const std::string link = (folder / "localtime").string();
    std::filesystem::create_symlink(folder / "Berlin", link);
    const vevu::fixtures::ScopedVariable tz("TZ", "Europe/Berlin");

    const HostZoneStamp berlin = HostZoneStamp::read(link.c_str());
    EXPECT_EQ(HostZoneStamp::read(link.c_str()), berlin);

    std::filesystem::remove(link);
    std::filesystem::create_symlink(folder / "Tokyo", link);
    const HostZoneStamp tokyo = HostZoneStamp::read(link.c_str());
    EXPECT_NE(tokyo, berlin);

    ::setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_NE(HostZoneStamp::read(link.c_str()), tokyo);
    ::unsetenv("TZ");
    EXPECT_NE(HostZoneStamp::read(link.c_str()), tokyo);
    EXPECT_NE(HostZoneStamp::read((folder / "missing").string().c_str()), HostZoneStamp::read(link.c_str()));
}

// The zone file costs system calls to look at, so the watch looks again only
// after an interval; TZ is free to read and is compared at every look.
TEST(HostZoneWatch, SeesANewVariableAtOnceAndANewZoneFileAfterTheInterval) {
    using vevu::time::detail::HostZoneWatch;
    using vevu::time::detail::kZoneFileLookIntervalMs;
    const vevu::fixtures::TempFolder folder;
    for (const char* name : {"Berlin", "Tokyo"}) std::ofstream(folder / name) << "zone data of " << name;
    const std::string link = (folder / "localtime").string();
    std::filesystem::create_symlink(folder / "Berlin", link);
    const vevu::fixtures::ScopedVariable tz("TZ", "Europe/Berlin");

    const double start = 5000;
    HostZoneWatch watch(link, start);
    EXPECT_FALSE(watch.changed(start));

    std::filesystem::remove(link);
    std::filesystem::create_symlink(folder / "Tokyo", link);
    EXPECT_FALSE(watch.changed(start + kZoneFileLookIntervalMs - 1));  // not looked at yet
    EXPECT_TRUE(watch.changed(start + kZoneFileLookIntervalMs));
    EXPECT_FALSE(watch.changed(start + kZoneFileLookIntervalMs));

    ::setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_TRUE(watch.changed(start + kZoneFileLookIntervalMs + 1));
    EXPECT_FALSE(watch.changed(start + kZoneFileLookIntervalMs + 2));
    ::unsetenv("TZ");
    EXPECT_TRUE(watch.changed(start + kZoneFileLookIntervalMs + 3));
    ::setenv("TZ", "", 1);  // set but empty is another setting than unset
    EXPECT_TRUE(watch.changed(start + kZoneFileLookIntervalMs + 4));

    // A clock that went back looks again rather than waiting.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(folder / "Berlin", link);
    EXPECT_TRUE(watch.changed(start));
}

}  // namespace
