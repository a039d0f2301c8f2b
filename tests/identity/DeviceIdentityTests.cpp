/*
 * Pins the exact text that comes out for user agents, build labels, device names and browser
 * classes. Pure functions run through tables of inputs and expected values. Functions that read
 * system files get a TempFolder as their root, filled by plant with the relative paths of a real
 * system, so the results do not hang on the computer running the tests. What is read as an
 * OsRelease goes on into the user agent, so the parsing cases also bound what can reach that
 * header.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "identity/DeviceIdentity.hpp"
#include "identity/SystemFiles.hpp"
#include "support/IdentityClientFixture.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using fixtures::TempFolder;
using fixtures::writeText;

// Makes the missing parent folders first, since writing a file does not create them. Folders that
// already exist are accepted, so one root can take several files.
void plant(const TempFolder& root, const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    writeText(root / file, text);
}

TEST(DeviceIdentityUserAgent, NamesTheDeviceItsSystemAndTheBuild) {
    struct Case {
        DeviceIdiom idiom;
        const char* systemVersion;
        const char* build;
        const char* agent;
    };
    // An empty part takes its separator with it: without a version, "watchOS" is followed directly
    // by the bracket, and without a build the text ends at that bracket.
    const Case cases[] = {
        {DeviceIdiom::mac, "26.1", "1.4-212", "Vevu/0.1 (Mac; macOS 26.1) VevuBuild/1.4-212"},
        {DeviceIdiom::mac, "26.1", "", "Vevu/0.1 (Mac; macOS 26.1)"},
        {DeviceIdiom::watch, "", "", "Vevu/0.1 (Apple Watch; watchOS)"},
        {DeviceIdiom::phone, "18.2", "2", "Vevu/0.1 (iPhone; iOS 18.2) VevuBuild/2"},
        {DeviceIdiom::pad, "18", "", "Vevu/0.1 (iPad; iPadOS 18)"},
        {DeviceIdiom::linuxDesktop, "", "1.4-212", "Vevu/0.1 (Linux; Linux) VevuBuild/1.4-212"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceIdentity::userAgent(c.idiom, c.systemVersion, c.build), c.agent) << c.agent;
    }
}

TEST(DeviceIdentityUserAgent, ThisComputerNamesItsDistribution) {
    EXPECT_EQ(DeviceIdentity::userAgent(OsRelease{"Debian GNU/Linux", "12"}, "7"), fixtures::kUserAgent);
    EXPECT_EQ(DeviceIdentity::userAgent(OsRelease{"Arch Linux", ""}, ""), "Vevu/0.1 (Linux; Arch Linux)");
    EXPECT_EQ(DeviceIdentity::userAgent(OsRelease{}, "1.4"), "Vevu/0.1 (Linux; Linux) VevuBuild/1.4");
}

TEST(DeviceIdentityUserAgent, TheCurrentAgentReadsTheDistributionFromTheGivenRoot) {
    const TempFolder root;
    plant(root, "usr/lib/os-release", "NAME=\"Fedora Linux\"\nVERSION_ID=41\n");
    std::filesystem::create_directories(root / "etc");
    // The link's target is resolved from the folder holding the link, so "../usr/lib/os-release"
    // stays inside the temporary root. An absolute target would lead to the real system's file.
    std::filesystem::create_symlink("../usr/lib/os-release", root / "etc/os-release");
    // The expected agent is built with the program's own build token, so the test holds for
    // whatever version is compiled in.
    EXPECT_EQ(DeviceIdentity::currentUserAgent(root.path()),
              DeviceIdentity::userAgent(OsRelease{"Fedora Linux", "41"}, DeviceIdentity::buildToken()));
}

TEST(OsRelease, ReadsNameAndVersionAsTheShellWould) {
    struct Case {
        const char* text;
        OsRelease release;
    };
    // Quotes decide how a value is read. Inside double quotes a backslash escapes the next quote,
    // backslash or dollar sign, so \$HOME gives $HOME and nothing is expanded. Inside single
    // quotes the backslash stays. An unquoted value keeps its inner space but loses trailing ones,
    // and a carriage return before the line end is dropped.
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n",
         {"Debian GNU/Linux", "12"}},
        {"NAME='Ubuntu'\r\nVERSION_ID='24.04'\r\n", {"Ubuntu", "24.04"}},
        {"  # a comment\n\nNAME=Alpine Linux  \nVERSION_ID=3.20.1", {"Alpine Linux", "3.20.1"}},
        {"NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", {"Say \"hi\" \\ $HOME", ""}},
        {"NAME='a \\\" b'\n", {"a \\\" b", ""}},
        // A later assignment replaces an earlier one.
        {"NAME=First\nNAME=Second\n", {"Second", ""}},
        // No NAME, an empty one, or lines that are no assignment: the default.
        {"VERSION_ID=1\n", {"Linux", "1"}},
        {"NAME=\"\"\n", {"Linux", ""}},
        {"NAME=\"unclosed\nNAME2=x\n1NAME=y\nexport NAME=z\nNAME=\"a\" b\n", {"Linux", ""}},
        // Control characters never reach the header line.
        {"NAME=\"Evil\x01\x7F\tOS\"\nVERSION_ID=\"1\x1b[0m\"\n", {"EvilOS", "1[0m"}},
        {"", {"Linux", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(OsRelease::fromText(c.text), c.release) << c.text;
}

TEST(OsRelease, ReadsTheFileUnderEtcElseTheOneUnderUsrLib) {
    const TempFolder both;
    plant(both, "etc/os-release", "NAME=Etc\nVERSION_ID=1\n");
    plant(both, "usr/lib/os-release", "NAME=UsrLib\nVERSION_ID=2\n");
    EXPECT_EQ(OsRelease::read(both.path()), (OsRelease{"Etc", "1"}));

    const TempFolder usrLibOnly;
    plant(usrLibOnly, "usr/lib/os-release", "NAME=UsrLib\nVERSION_ID=2\n");
    EXPECT_EQ(OsRelease::read(usrLibOnly.path()), (OsRelease{"UsrLib", "2"}));

    // Something exists at the first path but cannot be read as a file, and the second path is
    // absent, so the default must come back instead of an error.
    const TempFolder neither;
    std::filesystem::create_directories(neither / "etc/os-release");  // a folder, not a file
    EXPECT_EQ(OsRelease::read(neither.path()), OsRelease{});
}

TEST(DeviceIdentityBuild, TheTokenDropsWhiteSpaceAndNeedsAVersion) {
    struct Case {
        BuildVersion build;
        const char* token;
        const char* appBuild;
    };
    // The token needs something left of the version once white space is gone: " \t" with build 212
    // gives an empty token, not "-212". A blank build drops the dash as well. The appBuild text
    // keeps both parts as they were given, spaces included.
    const Case cases[] = {
        {{"1.4", "212"}, "1.4-212", "1.4 (212)"},
        {{"1.4 beta", " 212 "}, "1.4beta-212", "1.4 beta ( 212 )"},
        {{"", "212"}, "", " (212)"},
        {{" \t", "212"}, "", " \t (212)"},
        {{"1.4", ""}, "1.4", "1.4 ()"},
        {{"1.4", " \n"}, "1.4", "1.4 ( \n)"},
        {{"", ""}, "", " ()"},
        // Every white-space character, not only the ASCII ones.
        {{"1.4\u00A0rc\u2003", "2\u20281"}, "1.4rc-21", "1.4\u00A0rc\u2003 (2\u20281)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceIdentity::buildToken(c.build), c.token) << c.appBuild;
        EXPECT_EQ(DeviceIdentity::appBuild(c.build), c.appBuild) << c.appBuild;
    }
}

TEST(DeviceIdentityName, ThePrettyNameElseTheHostNameTrimmed) {
    struct Case {
        std::optional<std::string> machineInfo;
        std::optional<std::string> hostName;
        std::optional<std::string> name;
    };
    // An absent source is nullopt, which differs from one holding blank text, yet both fall
    // through. A pretty name of three spaces trims to nothing, so "vm" is used; if the host name
    // is blank too, there is no name.
    const Case cases[] = {
        {"PRETTY_HOSTNAME=\"Anna’s Laptop\"\nCHASSIS=laptop\n", "vm\n", "Anna’s Laptop"},
        {"PRETTY_HOSTNAME=\"  Anna’s Laptop \"\n", std::nullopt, "Anna’s Laptop"},
        {"PRETTY_HOSTNAME=\"   \"\n", "vm\n", "vm"},
        {"CHASSIS=laptop\n", " studio-2 \n", "studio-2"},
        {std::nullopt, "vm\n", "vm"},
        {std::nullopt, "   \n", std::nullopt},
        {"PRETTY_HOSTNAME=\n", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceIdentity::deviceName(ComputerNameSources{c.machineInfo, c.hostName}), c.name)
            << c.machineInfo.value_or("(none)") << " / " << c.hostName.value_or("(none)");
    }
}

TEST(DeviceIdentityName, IsReadFromTheGivenRoot) {
    const TempFolder root;
    plant(root, "proc/sys/kernel/hostname", "studio\n");
    EXPECT_EQ(DeviceIdentity::deviceName(root.path()), "studio");
    // Added to the same root after the first read, so the changed answer shows both that the
    // pretty name wins and that the earlier result was not kept.
    plant(root, "etc/machine-info", "PRETTY_HOSTNAME='Anna’s Studio'\n");
    EXPECT_EQ(DeviceIdentity::deviceName(root.path()), "Anna’s Studio");

    const TempFolder empty;
    EXPECT_EQ(DeviceIdentity::deviceName(empty.path()), std::nullopt);
}

TEST(DeviceIdentityClassify, SortsUserAgentsInTheOrderOfTheRules) {
    struct Case {
        const char* agent;
        const char* label;
    };
    // The order matters where an agent fits several rules: the iPad text also says "like Mac OS X"
    // and Mobile. Letter case is ignored for "IPHONE" and "MACOS", but "(Mac;" must match exactly,
    // so "(mac;" falls to web.
    const Case cases[] = {
        {"Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148", "ipad"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) Mobile/15E148", "iphone"},
        {"IPHONE", "iphone"},
        {"Mozilla/5.0 (iPod touch; CPU iPhone OS 12_0 like Mac OS X)", "iphone"},
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36", "android"},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Safari/605.1.15", "mac"},
        // A Mac browser that also says Mobile is not settled by that rule.
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) Mobile", "web"},
        {"Vevu/0.1 (Mac; macOS 26.1) VevuBuild/1.4-212", "mac"},
        {"Vevu/0.1 (Mac; Mobile)", "mac"},
        {"Vevu/0.1 (mac; something)", "web"},
        {"something MACOS", "mac"},
        {"Vevu/0.1 (Apple Watch; watchOS 11.0)", "web"},
        {"Vevu/0.1 (Linux; Debian GNU/Linux 12) VevuBuild/7", "web"},
        {"curl/8.5.0", "web"},
        {"", "web"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceIdentity::classify(c.agent), c.label) << c.agent;
}

TEST(DeviceIdiom, IsBuiltFromItsExactRawValueOnly) {
    for (const DeviceIdiom idiom :
         {DeviceIdiom::phone, DeviceIdiom::pad, DeviceIdiom::watch, DeviceIdiom::mac, DeviceIdiom::linuxDesktop}) {
        EXPECT_EQ(deviceIdiomFromRawValue(rawValue(idiom)), idiom) << rawValue(idiom);
    }
    // The round trip above would still pass if both directions shared a wrong spelling, so these
    // two lines fix the actual text.
    EXPECT_EQ(deviceIdiomFromRawValue("mac"), DeviceIdiom::mac);
    EXPECT_EQ(deviceIdiomFromRawValue("linux"), DeviceIdiom::linuxDesktop);
    for (const char* text : {"Mac", "MAC", "linuxDesktop", "Linux", "", " mac"}) {
        EXPECT_EQ(deviceIdiomFromRawValue(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace vevu
