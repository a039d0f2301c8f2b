/*
 * Builds the texts with which the app describes itself and its computer, and maps a user agent
 * back to a platform name. Both userAgent forms end in formatUserAgent and differ in where the
 * names come from: the idiom table or the os-release data. currentUserAgent joins the os-release
 * under a root with buildToken, while deviceName works from its own sources. Only constant tables
 * and the compiled patterns in classify outlive a call.
 */
#include "identity/DeviceIdentity.hpp"

#include <array>
#include <utility>

#include "model/NameTable.hpp"
#include "platform/text/Regex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

struct IdiomNames {
    std::string_view osName;
    std::string_view uaToken;
};

constexpr auto kDeviceIdiomNames = nameTable<DeviceIdiom>({
    {DeviceIdiom::phone, "phone"},
    {DeviceIdiom::pad, "pad"},
    {DeviceIdiom::watch, "watch"},
    {DeviceIdiom::mac, "mac"},
    {DeviceIdiom::linuxDesktop, "linux"},
});

// In the order of the cases.
constexpr std::array<IdiomNames, 5> kIdiomNames{{
    {"iOS", "iPhone"},
    {"iPadOS", "iPad"},
    {"watchOS", "Apple Watch"},
    {"macOS", "Mac"},
    {"Linux", "Linux"},
}};

// The case's numeric value is the row index, so the enum and kIdiomNames must change together:
// linuxDesktop is 4 and picks the fifth row.
const IdiomNames& namesOf(DeviceIdiom idiom) noexcept { return kIdiomNames.at(static_cast<std::size_t>(idiom)); }

// An empty version or build takes its leading space with it: "iPhone", "iOS", "17.2" and no build
// give "Vevu/0.1 (iPhone; iOS 17.2)".
std::string formatUserAgent(std::string_view device, std::string_view system, std::string_view systemVersion,
                            std::string_view build) {
    std::string agent = "Vevu/";
    agent.append(DeviceIdentity::version).append(" (").append(device).append("; ").append(system);
    if (!systemVersion.empty()) agent.append(" ").append(systemVersion);
    agent.append(")");
    if (!build.empty()) agent.append(" VevuBuild/").append(build);
    return agent;
}

// Works on code points rather than bytes, so that a multi-byte space such as U+00A0 is dropped
// whole.
std::string withoutWhiteSpace(std::string_view text) {
    std::u32string kept;
    for (const char32_t c : text::toUtf32(text)) {
        if (!text::isUnicodeWhiteSpace(c)) kept.push_back(c);
    }
    // Plain ASCII and well-formed UTF-8 come back byte for byte.
    return text::toUtf8(kept);
}

}  // namespace

std::optional<DeviceIdiom> deviceIdiomFromRawValue(std::string_view text) noexcept {
    return kDeviceIdiomNames.value(text);
}
std::string_view rawValue(DeviceIdiom idiom) noexcept { return kDeviceIdiomNames.name(idiom).value_or(""); }
std::string_view osName(DeviceIdiom idiom) noexcept { return namesOf(idiom).osName; }
std::string_view uaToken(DeviceIdiom idiom) noexcept { return namesOf(idiom).uaToken; }

namespace DeviceIdentity {

std::string userAgent(DeviceIdiom idiom, std::string_view systemVersion, std::string_view build) {
    return formatUserAgent(uaToken(idiom), osName(idiom), systemVersion, build);
}

std::string userAgent(const OsRelease& release, std::string_view build) {
    return formatUserAgent(uaToken(DeviceIdiom::linuxDesktop), release.name, release.versionId, build);
}

std::string appBuild(const BuildVersion& build) { return build.shortVersion + " (" + build.buildNumber + ")"; }
std::string appBuild() { return appBuild(thisBuild()); }

// White space separates the products of a user agent, so a space left inside would split the tag.
// "1.4 beta" and "212" give "1.4beta-212".
std::string buildToken(const BuildVersion& build) {
    const std::string shortVersion = withoutWhiteSpace(build.shortVersion);
    if (shortVersion.empty()) return {};
    const std::string number = withoutWhiteSpace(build.buildNumber);
    if (number.empty()) return shortVersion;
    return shortVersion + "-" + number;
}
std::string buildToken() { return buildToken(thisBuild()); }

std::string currentUserAgent(const std::filesystem::path& root) {
    return userAgent(OsRelease::read(root), buildToken());
}

std::optional<std::string> deviceName(const ComputerNameSources& sources) {
    if (sources.machineInfo) {
        const auto values = shellAssignments(*sources.machineInfo);
        if (const auto pretty = values.find("PRETTY_HOSTNAME"); pretty != values.end()) {
            // A blank PRETTY_HOSTNAME does not end the search; control falls through to the host
            // name.
            if (auto name = text::trimmedOrNil(pretty->second)) return name;
        }
    }
    if (sources.hostName) return text::trimmedOrNil(*sources.hostName);
    return std::nullopt;
}

std::optional<std::string> deviceName(const std::filesystem::path& root) {
    return deviceName(ComputerNameSources::read(root));
}

std::string_view classify(std::string_view userAgent) {
    using text::Regex;
    using text::RegexOption;
    static const Regex phone("iPhone|iPod", RegexOption::caseInsensitive);
    static const Regex pad("iPad", RegexOption::caseInsensitive);
    static const Regex android("Android", RegexOption::caseInsensitive);
    static const Regex macBrowser("Macintosh|Mac OS X", RegexOption::caseInsensitive);
    static const Regex mobile("Mobile", RegexOption::caseInsensitive);
    static const Regex macSystem("macOS", RegexOption::caseInsensitive);

    const std::u16string text = text::toUtf16(userAgent);
    // The order decides the result: browsers on iPhone and iPad commonly say "like Mac OS X" too,
    // so those names must be tested before the Mac patterns.
    if (phone.matches(text)) return "iphone";
    if (pad.matches(text)) return "ipad";
    if (android.matches(text)) return "android";
    if (macBrowser.matches(text) && !mobile.matches(text)) return "mac";
    // Matches the form formatUserAgent writes for DeviceIdiom::mac. The Linux and watch forms
    // match none of these tests and end as "web".
    if (userAgent.find("(Mac;") != std::string_view::npos) return "mac";
    if (macSystem.matches(text)) return "mac";
    return "web";
}

}  // namespace DeviceIdentity
}  // namespace vevu
