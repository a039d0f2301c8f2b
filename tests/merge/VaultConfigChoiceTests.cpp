/*
 * Checks how a merge settles on one of two vault configurations and on the wrap key pair it ends
 * up with. sideConfig builds configurations that carry their side number in two places, in
 * iterations and in the sealed private half. After pickVault or keepWrapKeyPair has run, described
 * reads both marks back, so the expected text shows separately which configuration was chosen and
 * where its pair came from. Between equal salts a pair may cross from one side to the other; with
 * different salts the chosen configuration is taken whole.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "merge/VaultConfigChoice.hpp"

namespace vevu {
namespace {

// A configuration; `iterations` names the side it comes from (1 local, 2
// remote) and `pairKey` its key pair ("" for none).
struct ConfigSpec {
    const char* salt;
    // An empty time ties with 0: the case that sets one against the other expects the settings
    // side to decide.
    std::optional<double> wrapsUpdatedAt;
    const char* pairKey;
    std::optional<double> pairCreatedAt;
};

// pairCreatedAt takes effect only together with a pairKey; without one, all three pair fields stay
// unset.
VaultConfigV2 sideConfig(std::int64_t side, const ConfigSpec& spec) {
    VaultConfigV2 c;
    c.version = 2;
    c.iterations = side;
    c.passphraseSalt = spec.salt;
    c.wrapsUpdatedAt = spec.wrapsUpdatedAt;
    // Looks at the first character, so pairKey may be empty but must not be null.
    if (*spec.pairKey) {
        c.wrapPublicJwk = JSONObject{{"kty", "EC"}, {"x", spec.pairKey}};
        // The sealed private half differs per side even for one public key.
        c.wrapPrivateWrap = CipherEnvelope{1, "iv", "private-" + std::to_string(side)};
        c.wrapKeyCreatedAt = spec.pairCreatedAt;
    }
    return c;
}

// "side 1, pair K@5 from side 2": which configuration, and whose pair.
std::string described(const std::optional<VaultConfigV2>& c) {
    if (!c) return "none";
    std::string text = "side " + std::to_string(c->iterations);
    if (!c->wrapPublicJwk) return text + ", no pair";
    // Relies on the key having the "x" text that sideConfig puts there.
    text += ", pair " + *c->wrapPublicJwk->find("x")->stringValue();
    // The cast keeps the text short: 50.0 becomes "@50", not "@50.000000". A missing time prints
    // no "@" at all, which tells it apart from 0.
    if (c->wrapKeyCreatedAt) text += "@" + std::to_string(static_cast<int>(*c->wrapKeyCreatedAt));
    // "private-" is 8 characters long, so "private-2" leaves "2". The private half is read
    // unchecked, so a configuration with only a public key must not be passed in.
    return text + " from side " + c->wrapPrivateWrap->data.str().substr(8);
}

// remoteWins names the settings side, true for remote. It decides when the salts differ or the
// wraps times tie.
struct PickCase {
    const char* name;
    ConfigSpec local;
    ConfigSpec remote;
    bool remoteWins;
    const char* expected;
};

// The configuration and its pair are decided apart. In "the one created first", local wins with
// wraps time 10 against 1, but R from 50 is older than L from 100, so side 1 ends up with side 2's
// pair. Where L has no creation time it counts as 0, beats R at 50 and is carried over still
// without a time.
TEST(PickVault, ChoosesOneConfigurationAndTheKeyPairCreatedFirst) {
    const PickCase cases[] = {
        {"different salts: the settings side whole", {"s1", 9, "", {}}, {"s2", 1, "", {}}, true, "side 2, no pair"},
        {"different salts: no key pair is carried over", {"s1", 9, "L", 1}, {"s2", 1, "", {}}, true, "side 2, no pair"},
        {"different salts, local settings side", {"s1", 1, "", {}}, {"s2", 9, "R", 1}, false, "side 1, no pair"},
        {"equal salts: the later wraps time wins over the settings side",
         {"s", 10, "", {}},
         {"s", {}, "", {}},
         true,
         "side 1, no pair"},
        {"equal salts and times: the settings side", {"s", 10, "", {}}, {"s", 10, "", {}}, true, "side 2, no pair"},
        {"equal salts and times: the settings side, local",
         {"s", {}, "", {}},
         {"s", 0, "", {}},
         false,
         "side 1, no pair"},
        {"only the other side holds a pair: it is carried over",
         {"s", 10, "", {}},
         {"s", 1, "R", 4},
         true,
         "side 1, pair R@4 from side 2"},
        {"different pairs: the one created first",
         {"s", 10, "L", 100},
         {"s", 1, "R", 50},
         false,
         "side 1, pair R@50 from side 2"},
        {"different pairs: a missing creation time counts as 0",
         {"s", 1, "L", {}},
         {"s", 10, "R", 50},
         false,
         "side 2, pair L from side 1"},
        {"different pairs created together: the chosen one keeps its own",
         {"s", 1, "L", 7},
         {"s", 10, "R", 7},
         false,
         "side 2, pair R@7 from side 2"},
        {"one public key: the chosen one keeps its own, whatever the times",
         {"s", 10, "K", 900},
         {"s", 1, "K", 5},
         true,
         "side 1, pair K@900 from side 1"},
    };
    for (const PickCase& c : cases) {
        const auto picked = VaultMerge::pickVault(sideConfig(1, c.local), sideConfig(2, c.remote), c.remoteWins);
        EXPECT_EQ(described(picked), c.expected) << c.name;
    }
}

TEST(PickVault, ASideWithoutAConfigurationTakesTheOther) {
    const VaultConfigV2 local = sideConfig(1, {"s1", 1, "L", 1});
    const VaultConfigV2 remote = sideConfig(2, {"s2", 1, "", {}});
    // With a side missing there is nothing to choose between, so the flag must make no difference.
    for (const bool remoteWins : {false, true}) {
        EXPECT_EQ(VaultMerge::pickVault(local, std::nullopt, remoteWins), local);
        EXPECT_EQ(VaultMerge::pickVault(std::nullopt, remote, remoteWins), remote);
        EXPECT_EQ(VaultMerge::pickVault(std::nullopt, std::nullopt, remoteWins), std::nullopt);
    }
}

TEST(KeepWrapKeyPair, APairNeedsBothHalvesAndTravelsWhole) {
    VaultConfigV2 halfPair = sideConfig(1, {"s", 1, "L", 3});
    halfPair.wrapPrivateWrap.reset();  // a public key alone is no pair
    const VaultConfigV2 remote = sideConfig(2, {"s", 1, "R", {}});
    // Side 3 is neither input, so the result shows that the configuration stays its own while the
    // pair comes from elsewhere.
    const VaultConfigV2 chosen = sideConfig(3, {"s", 1, "", {}});
    EXPECT_EQ(described(VaultMerge::keepWrapKeyPair(chosen, halfPair, remote)), "side 3, pair R from side 2");

    // Taking a pair replaces all three fields, a missing time included.
    const VaultConfigV2 dated = sideConfig(3, {"s", 1, "C", 8});
    // R is the only pair on offer and has no creation time. The 8 that belonged to C has to go
    // with it, or R would carry the age of another key.
    const VaultConfigV2 result = VaultMerge::keepWrapKeyPair(dated, sideConfig(1, {"s", 1, "", {}}), remote);
    EXPECT_FALSE(result.wrapKeyCreatedAt.has_value());
    EXPECT_EQ(result.wrapPrivateWrap, remote.wrapPrivateWrap);
    // Nothing else of the chosen configuration changes.
    EXPECT_EQ(result.iterations, 3);
    // With no pair on either side, the chosen configuration comes back unchanged.
    EXPECT_EQ(VaultMerge::keepWrapKeyPair(chosen, sideConfig(1, {"s", 1, "", {}}), sideConfig(2, {"s", 1, "", {}})),
              chosen);
}

}  // namespace
}  // namespace vevu
