// A pull over a service that answers with hostile pages ends every brain
// with a scope or without one, never with a hang, a crash or a file outside
// the store's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "shared/SharedBrainStore.hpp"
#include "shared/SharedBrains.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::keyOf;
using fixtures::recordOf;
using fixtures::scopeOf;
using fixtures::sealedNote;
using fixtures::sealedTag;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

class HostileSharedPull : public fixtures::SharedBrainServiceTest {
protected:
    const SymmetricKey brainKey = keyOf(7);

    void brain(const std::string& id, bool endless = false) {
        putBrain(
            {.id = id, .members = {{account.accountId, fixtures::wrapFor(brainKey, keys)}}, .endlessPages = endless});
    }

    static std::string recordsPath(const std::string& id) {
        return "/v1/shared-brains/" + IdentityClient::escapePathSegment(id) + "/records";
    }

    // A page whose one note record's payload nests arrays as deep as the
    // parser takes, with the page's own levels.
    static std::string deepPage() {
        const std::size_t depth = kMaxJSONDepth - 3;
        return R"({"head":3,"records":[{"collection":"notes","id":"n-deep","payload":)" + std::string(depth, '[') +
               std::string(depth, ']') + "}]}";
    }
};

TEST_F(HostileSharedPull, EveryBrainEndsAndNothingLandsOutsideTheStore) {
    for (const char* id :
         {"endless", "repeat", "wrong-types", "bad-records", "deep", "../x", "..", "a/../../b", "unopenable", "fine"}) {
        brain(id, std::string(id) == "endless");
    }
    appendRecords("fine", {recordOf("notes", sealedNote("n-1", "fine", 1, 1, brainKey))});
    appendRecords("../x", {recordOf("notes", sealedNote("n-1", "dots", 1, 1, brainKey))});
    appendRecords("a/../../b", {recordOf("notes", sealedNote("n-1", "climb", 1, 1, brainKey))});
    StoredTag garbage = sealedTag("tag-1", "x", brainKey);
    garbage.name.data = "AAAA";
    appendRecords("unopenable",
                  {recordOf("notes", sealedNote("n-1", "other key", 1, 1, keyOf(8))), recordOf("tags", garbage)});
    fake().addSwitch(FakeSwitchPlan(recordsPath("repeat")).count(50).status(200).body(R"({"head":1,"cursor":"c"})"));
    fake().addSwitch(
        FakeSwitchPlan(recordsPath("wrong-types")).status(200).body(R"({"head":"7","records":{"id":5},"cursor":1})"));
    fake().addSwitch(FakeSwitchPlan(recordsPath("bad-records"))
                         .status(200)
                         .body(R"({"head":2,"records":[{"collection":5,"id":[]},{"payload":"x"}]})"));
    fake().addSwitch(FakeSwitchPlan(recordsPath("deep")).status(200).body(deepPage()));

    VaultSnapshot heldRows;
    heldRows.notes = {sealedNote("n-held", "held", 1, 1, brainKey)};
    const std::vector<SharedBrainScope> local = {scopeOf("repeat", 1, 1, heldRows),
                                                 scopeOf("wrong-types", 1, 1, heldRows)};
    const SharedBrainList list = sharedBrains(*client, SharedBrains::since(local));
    const auto result = SharedBrains::pull(list.brains, local, keys.privateKey, reader(40));

    // Whether the merge takes or refuses the deep payload, the brain ends.
    Strings ids;
    for (const SharedBrainScope& scope : result.scopes) {
        if (scope.id != "deep") ids.push_back(scope.id);
    }
    // "endless" and "bad-records" have no old scope to keep, ".." cannot be
    // asked for; "repeat" and "wrong-types" keep theirs.
    EXPECT_EQ(ids, (Strings{"repeat", "wrong-types", "../x", "a/../../b", "unopenable", "fine"}));
    for (const SharedBrainScope& scope : result.scopes) {
        const auto contents = SharedBrains::open(scope, *findId(result.keys, scope.id), 0);
        if (scope.id == "repeat" || scope.id == "wrong-types" || scope.id == "fine") {
            EXPECT_EQ(contents.notes.size(), 1u) << scope.id;
        }
        if (scope.id == "unopenable") {
            EXPECT_TRUE(contents.notes.empty() && contents.tags.empty());
        }
    }

    fixtures::TempFolder temp;
    const SharedBrainStore store(temp / "store");
    store.save(result.scopes, {});
    EXPECT_EQ(fixtures::entryNames(temp.path()), Strings{"store"});
    Strings files = fixtures::entryNames(temp / "store");
    std::erase(files, "deep.json");
    EXPECT_EQ(files, (Strings{"___x.json", "a_______b.json", "fine.json", "repeat.json", "unopenable.json",
                              "wrong-types.json"}));
    EXPECT_EQ(store.load().size(), result.scopes.size());
}

}  // namespace
}  // namespace vevu
