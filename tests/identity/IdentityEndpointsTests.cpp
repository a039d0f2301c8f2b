#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "identity/IdentityEndpoints.hpp"
#include "identity/ServiceHosts.hpp"

namespace {

using vevu::IdentityEndpoints;

// One launch and its outcome. The identity port is enough to describe a local set, for the offset,
// and with it the ingest port, follows from it.
struct Resolution {
    std::vector<std::string> arguments;  // after the program path
    bool allowLocal;
    std::optional<int> identityPort;  // absent: the production set
};

TEST(IdentityEndpoints, ResolvesTheLaunchArguments) {
    // The flags match by exact spelling, and an offset without -VevuLocalServices changes nothing.
    // Usable offsets run from 0 to 1000: 1000 gives 43130 + 1000 = 44130, while 1001 falls back to
    // 43130 and is not cut down to 1000. A leading plus and leading zeros are fine, but spaces, a
    // fraction and a number too big for 64 bits are not.
    const std::vector<Resolution> cases = {
        {{}, true, std::nullopt},
        {{"-VevuLocalServices"}, false, std::nullopt},
        {{"-VevuLocalServices"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "20"}, true, 43150},
        {{"-VevuLocalPortOffset", "20", "-VevuLocalServices"}, true, 43150},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "1000"}, true, 44130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "0"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "+7"}, true, 43137},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "007"}, true, 43137},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "-0"}, true, 43130},
        // Offsets that give no usable value count as 0.
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "1001"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "-5"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "abc"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", " 7"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "7 "}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", ""}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "+"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "+-5"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "7.0"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "99999999999999999999"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "-9223372036854775808"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset"}, true, 43130},
        // Only the first offset flag counts, also when its value is unusable.
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "x", "-VevuLocalPortOffset", "5"}, true, 43130},
        {{"-VevuLocalServices", "-VevuLocalPortOffset", "3", "-VevuLocalPortOffset", "5"}, true, 43133},
        // The value after the flag is the offset text, even when it looks like a flag.
        {{"-VevuLocalPortOffset", "-VevuLocalServices"}, true, 43130},
        {{"-VevuLocalPortOffset", "5"}, true, std::nullopt},
        {{"-vevulocalservices"}, true, std::nullopt},
        {{"--VevuLocalServices"}, true, std::nullopt},
        {{"-VevuLocalServices=1"}, true, std::nullopt},
    };
    for (const Resolution& each : cases) {
        std::vector<std::string> arguments{"/usr/bin/vevu"};
        arguments.insert(arguments.end(), each.arguments.begin(), each.arguments.end());
        const IdentityEndpoints endpoints = IdentityEndpoints::resolved(arguments, each.allowLocal);
        std::string described;
        // The brackets make an empty argument or a space around a number visible in the failure
        // text.
        for (const auto& argument : each.arguments) described += "[" + argument + "]";
        if (!each.identityPort) {
            EXPECT_EQ(endpoints, IdentityEndpoints::production()) << described;
            continue;
        }
        // Works the offset back out of the port: 43150 gives 20, so ingest must be at 43131 + 20 =
        // 43151. The web port is compared without the offset and stays 43127.
        const int offset = *each.identityPort - 43130;
        EXPECT_EQ(endpoints.origin.text(), "http://127.0.0.1:" + std::to_string(43130 + offset)) << described;
        EXPECT_EQ(endpoints.ingestOrigin.text(), "http://127.0.0.1:" + std::to_string(43131 + offset)) << described;
        EXPECT_EQ(endpoints.webOrigin.text(), "http://127.0.0.1:43127") << described;
    }
}

TEST(IdentityEndpoints, TheLocalSetIsLocalAndTheProductionSetIsNot) {
    EXPECT_FALSE(IdentityEndpoints::production().isLocal());
    for (const std::int64_t offset : {0, 1, 20, 1000})
        EXPECT_TRUE(IdentityEndpoints::local(offset).isLocal()) << offset;
    EXPECT_EQ(IdentityEndpoints::local(), IdentityEndpoints::local(0));

    // Only the text 127.0.0.1 names the local services.
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    for (const std::string other : {"http://localhost:43130", "http://127.0.0.2:43130", "http://[::1]:43130"}) {
        // Replacing the identity origin alone is enough to flip the answer; the ingest and web
        // origins still point at 127.0.0.1.
        endpoints.origin = *vevu::url::Url::parse(other);
        EXPECT_FALSE(endpoints.isLocal()) << other;
    }
}

TEST(IdentityEndpoints, BuildsTheWebPagesOnTheWebOrigin) {
    const IdentityEndpoints local = IdentityEndpoints::local();
    EXPECT_EQ(local.subscribeURL().text(), "http://127.0.0.1:43127/subscribe");
    EXPECT_EQ(local.accountSettingsURL().text(), "http://127.0.0.1:43127/settings/account");
    const IdentityEndpoints& production = IdentityEndpoints::production();
    EXPECT_EQ(production.subscribeURL().text(), std::string(vevu::hosts::webOrigin) + "/subscribe");
}

TEST(IdentityEndpoints, ValuesDifferingInAnyOriginAreUnequal) {
    IdentityEndpoints other = IdentityEndpoints::local();
    // The local ingest port is 43131, so this value differs by one port and leaves the other two
    // origins equal.
    other.ingestOrigin = *vevu::url::Url::parse("http://127.0.0.1:43132");
    EXPECT_NE(other, IdentityEndpoints::local());
    other = IdentityEndpoints::local();
    other.webOrigin = *vevu::url::Url::parse("http://127.0.0.1:43128");
    EXPECT_NE(other, IdentityEndpoints::local());
}

TEST(IdentityEndpoints, TheProductionSettingsAreHttpsOriginsWithoutAPath) {
    using vevu::hosts::httpsOrigin;
    for (const std::string_view setting :
         {vevu::hosts::identityOrigin, vevu::hosts::webOrigin, vevu::hosts::ingestOrigin, vevu::hosts::supportOrigin}) {
        EXPECT_TRUE(httpsOrigin(setting)) << setting;
    }
    EXPECT_NE(std::string(vevu::hosts::webOrigin).find(vevu::hosts::publicWebHost), std::string::npos);

    // A port is allowed, but even a lone trailing slash is not, nor is a query, a fragment or a
    // user name.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://id.example.test", true},
        {"https://id.example.test:8443", true},
        {"http://id.example.test", false},
        {"https://id.example.test/", false},
        {"https://id.example.test/v1", false},
        {"https://id.example.test?x", false},
        {"https://id.example.test#x", false},
        {"https://user@id.example.test", false},
        {"https://", false},
        {"id.example.test", false},
        {"ftp://id.example.test", false},
    };
    for (const auto& [text, accepted] : cases) EXPECT_EQ(httpsOrigin(text).has_value(), accepted) << text;
    // httpsOrigin reports a bad text as an empty optional, while originFromSetting throws a
    // logic_error for it.
    EXPECT_THROW((void)vevu::hosts::originFromSetting("http://plain.example.test"), std::logic_error);
}

TEST(IdentityEndpoints, StorageAddressesMayBePlainHttpOnlyForTheLocalServices) {
    const auto plain = *vevu::url::Url::parse("http://127.0.0.1:43130/storage/abc");
    const auto secure = *vevu::url::Url::parse("https://storage.example.test/abc");
    const auto other = *vevu::url::Url::parse("ftp://storage.example.test/abc");
    EXPECT_TRUE(IdentityEndpoints::local().acceptsStorageURL(plain));
    EXPECT_TRUE(IdentityEndpoints::local().acceptsStorageURL(secure));
    // Being local relaxes the rule for plain http, not for other schemes such as ftp.
    EXPECT_FALSE(IdentityEndpoints::local().acceptsStorageURL(other));
    EXPECT_FALSE(IdentityEndpoints::production().acceptsStorageURL(plain));
    EXPECT_TRUE(IdentityEndpoints::production().acceptsStorageURL(secure));
}

TEST(IdentityEndpoints, TheSharedSetsAreMadeOnceForEveryThread) {
    // The vector gets its full size up front, so each thread writes its own element and needs no
    // lock.
    std::vector<const IdentityEndpoints*> seen(8);
    {
        // The inner block matters: a jthread joins when it is destroyed, so the writes to seen are
        // finished before the loop below reads them.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // The index is captured by value, since i changes while the threads run.
            threads.emplace_back(
                [&seen, i] { seen[i] = i % 2 ? &IdentityEndpoints::production() : &IdentityEndpoints::local(); });
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Compares addresses, not contents: a second copy with equal values would fail.
        EXPECT_EQ(seen[i], i % 2 ? &IdentityEndpoints::production() : &IdentityEndpoints::local());
    }
}

}  // namespace
