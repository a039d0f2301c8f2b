// Following a key of this computer's settings: who is told of which write,
// when (posted to the follower's executor, never inside the write), and that
// a cut follower is never told again, in every kind of store.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/JSONValue.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "storage/SettingsFile.hpp"
#include "storage/SharedSettingsFile.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

// Holds a factory rather than a store, so that each test builds a fresh store in a folder of its
// own. The name ends up in the test's name.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const std::filesystem::path& folder)> make;
};

const std::vector<StoreKind>& storeKinds() {
    // Built on the first call and then shared, so the returned reference stays valid for as long
    // as tests run.
    static const std::vector<StoreKind> kinds{
        {"memory", [](const std::filesystem::path&) { return std::make_unique<MemorySettingsStore>(); }},
        {"file",
         [](const std::filesystem::path& folder) { return std::make_unique<SettingsFile>(folder / "settings.json"); }},
        {"shared file",
         [](const std::filesystem::path& folder) {
             return std::make_unique<SharedSettingsFile>(folder / "shared-settings.json");
         }},
    };
    return kinds;
}

// Each test runs once per kind of store. Nothing a follower is owed arrives until the test calls
// runPending on main, which lets a test look at the state between a write and its telling.
class SettingsStoreNotificationTest : public ::testing::TestWithParam<StoreKind> {
protected:
    fixtures::TempFolder folder{"vevu-settings-notify"};
    // The folder must be declared before the store, whose initializer takes its path. Members are
    // destroyed in reverse order, so the store also goes before its folder does.
    std::unique_ptr<SettingsStore> store = GetParam().make(folder.path());
    exec::ManualExecutor main;

    // Follows the key, recording the value read at each call.
    SettingsSubscription follow(const std::string& key, std::vector<std::string>& seen) {
        // The value is read when the callback runs, not when the write is made, so two writes
        // before one run record the later value twice. The callback keeps a reference to seen, so
        // the vector must outlive the subscription; the tests declare it first.
        return store->subscribe(
            key, main.port(), [this, key, &seen] { seen.push_back(store->get<std::string>(key).value_or("<none>")); });
    }
};

TEST_P(SettingsStoreNotificationTest, EachWriteOfTheKeyIsPostedToTheFollowerAfterTheWrite) {
    std::vector<std::string> filter;
    std::vector<std::string> pane;
    const SettingsSubscription followsFilter = follow("todosFilter", filter);
    const SettingsSubscription followsPane = follow("settingsPane", pane);

    store->set("todosFilter", std::string("Done"));
    // Posted, not run inside the write.
    EXPECT_TRUE(filter.empty());
    // One task, not two: the write posted nothing for the follower of settingsPane.
    EXPECT_EQ(main.runPending(), 1U);
    EXPECT_EQ(filter, std::vector<std::string>({"Done"}));

    store->set("todosFilter", std::string("Proposed"));
    (void)main.runPending();
    store->remove("todosFilter");
    (void)main.runPending();
    store->setValue("todosFilter", JSONValue(std::string("Open")));
    store->setValue("todosFilter", JSONValue(nullptr));  // null removes
    (void)main.runPending();
    EXPECT_EQ(filter, std::vector<std::string>({"Done", "Proposed", "<none>", "<none>", "<none>"}));

    // Removing what is not there changes nothing and tells nobody; other
    // keys tell only their own followers.
    store->remove("todosFilter");
    store->set("awaitsFilter", std::string("History"));
    EXPECT_EQ(main.runPending(), 0U);
    EXPECT_TRUE(pane.empty());
    store->set("settingsPane", std::string("vault"));
    (void)main.runPending();
    EXPECT_EQ(pane, std::vector<std::string>({"vault"}));
    // Still the five entries from before, so the write to settingsPane did not reach this
    // follower.
    EXPECT_EQ(filter.size(), 5U);
}

TEST_P(SettingsStoreNotificationTest, AFollowerCutIsNeverToldAgainEvenOfAWritePostedBeforeTheCut) {
    std::vector<std::string> seen;
    SettingsSubscription follows = follow("todosFilter", seen);
    EXPECT_TRUE(follows.active());
    store->set("todosFilter", std::string("Done"));
    // The cut falls between the write and its delivery. The task may already be queued, so what
    // counts is that seen stays empty, not how many tasks the next run reports.
    follows.reset();
    EXPECT_FALSE(follows.active());
    (void)main.runPending();
    store->set("todosFilter", std::string("Open"));
    // A write after the cut does not even post a task.
    EXPECT_EQ(main.runPending(), 0U);
    EXPECT_TRUE(seen.empty());

    // Moved, the subscription keeps following; the one moved from cuts
    // nothing.
    SettingsSubscription first = follow("todosFilter", seen);
    SettingsSubscription second = std::move(first);
    // Resetting the emptied object must not end the subscription that second now holds; otherwise
    // the write below would go unrecorded.
    first.reset();
    store->set("todosFilter", std::string("Proposed"));
    (void)main.runPending();
    EXPECT_EQ(seen, std::vector<std::string>({"Proposed"}));
}

TEST_P(SettingsStoreNotificationTest, AWriteOnAnotherThreadIsToldOnTheFollowersThread) {
    std::vector<std::string> seen;
    std::thread::id toldOn;
    const SettingsSubscription follows = store->subscribe("todosFilter", main.port(), [&] {
        toldOn = std::this_thread::get_id();
        seen.push_back(store->get<std::string>("todosFilter").value_or("<none>"));
    });
    std::thread writer([&] { store->set("todosFilter", std::string("Done")); });
    // Joining first means the write has fully returned, so an empty seen shows that the callback
    // did not run on the writer thread. It also keeps the vector from being touched by two threads
    // at once.
    writer.join();
    EXPECT_TRUE(seen.empty());
    (void)main.runPending();
    EXPECT_EQ(seen, std::vector<std::string>({"Done"}));
    // This test's thread runs the executor, so it is the follower's thread here.
    EXPECT_EQ(toldOn, std::this_thread::get_id());
}

TEST_P(SettingsStoreNotificationTest, AFollowerMayCutItselfOrOutliveTheStore) {
    std::vector<std::string> seen;
    SettingsSubscription follows;
    // Declared first and assigned after, because the callback refers to the variable it resets.
    follows = store->subscribe("todosFilter", main.port(), [&] {
        seen.emplace_back("told");
        follows.reset();
    });
    store->set("todosFilter", std::string("Done"));
    // Both writes are posted before anything runs. The first callback cuts the subscription, so
    // the second delivery is dropped and seen holds one entry.
    store->set("todosFilter", std::string("Open"));
    (void)main.runPending();
    EXPECT_EQ(seen.size(), 1U);

    // This callback touches only seen, since the store is already destroyed when it runs.
    SettingsSubscription outlives =
        store->subscribe("todosFilter", main.port(), [&] { seen.emplace_back("told after the store went"); });
    store->set("todosFilter", std::string("Proposed"));
    store.reset();
    (void)main.runPending();  // the change posted before the store went
    // Cutting after the store is gone must do no harm. The count of two below is one telling from
    // each half of the test.
    outlives.reset();
    EXPECT_EQ(seen.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreNotificationTest, ::testing::ValuesIn(storeKinds()),
                         [](const ::testing::TestParamInfo<StoreKind>& kind) {
                             std::string name = kind.param.name;
                             // GoogleTest does not accept spaces in parameter names, so "shared
                             // file" becomes "sharedfile".
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace vevu
