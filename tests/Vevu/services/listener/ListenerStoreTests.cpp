// The listener's store on disk: its token across launches, the queue folded
// with what the file holds, removals that stay removed, and answers that
// wait for the disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/services/listener/ListenerStore.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "inlets/ListenerFileStore.hpp"
#include "inlets/ListenerState.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {
namespace fs = std::filesystem;

// Drives a store against a real file in a temporary folder and compares two views of it: what the
// store returns from memory, and what a fresh parse of the file gives. Tests change the store
// through save, remove and reload, and stand in for a second writer by replacing the file
// directly. Changes reach the disk later, on a writer's thread, so a test flushes before it reads
// the file back. The constructor is the exception: its own write is checked with no flush.
LocalCapture storeCapture(std::string id, std::string text = "call Ada") {
    LocalCapture capture;
    capture.id = std::move(id);
    capture.text = std::move(text);
    capture.createdAt = 1'765'000'000'000.5;
    capture.accountId = "acct-1";
    return capture;
}

// Keeps the queue's order, so a comparison of ids checks order as well as membership.
std::vector<std::string> idsOf(const std::vector<LocalCapture>& queue) {
    std::vector<std::string> ids;
    for (const LocalCapture& capture : queue) ids.push_back(capture.id);
    return ids;
}

class ListenerStoreTest : public ::testing::Test {
protected:
    // Declared before file, whose initializer reads home.path(); members are initialized in the
    // order they are declared.
    fixtures::TempFolder home{"vevu-listener"};
    fs::path file = home.path() / "Vevu" / "listener.json";

    // Reads past the store, so it shows what reached the disk and nothing that is still pending.
    // Text that does not parse gives nullopt.
    [[nodiscard]] std::optional<ListenerState> onDisk() const {
        const auto json = JSONValue::tryParse(files::readFile(file));
        if (!json) return std::nullopt;
        return ListenerState::fromJSON(*json);
    }
    // Replaces the whole file behind the store's back, token included. A caller that wants the
    // token unchanged passes store.token() in the state.
    void writeByHand(const ListenerState& state) const { files::writeAtomically(file, toJSONText(state.toJSON())); }
};

TEST_F(ListenerStoreTest, AFirstLaunchWritesANewTokenAndAnEmptyQueueAtOnce) {
    const ListenerStore store(file);

    const std::string& token = store.token();
    // The alphabet below is URL-safe base64 without a padding sign. In it 32 bytes take 43
    // characters: 256 bits at 6 bits each, rounded up.
    EXPECT_EQ(token.size(), 43U);
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    const auto stored = onDisk();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token, token);
    EXPECT_TRUE(stored->queue.empty());
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries. The file holds the token, so
    // only its owner may read or write it, and the folder is closed to others as well.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    EXPECT_NE(ListenerStore(home.path() / "other.json").token(), token) << "each file its own token";
}

TEST_F(ListenerStoreTest, WhatTheFileHoldsDecidesTheTokenAndTheQueueAtLaunch) {
    struct Case {
        const char* name;
        std::optional<std::string> contents;  // none: a valid state written below
        bool keepsToken;
        std::vector<std::string> queue;
    };
    // Four times ten characters and three dashes make 43, the same length as a token the store
    // makes itself.
    const ListenerState valid{"kept-token-kept-token-kept-token-kept-token", {storeCapture("cap-1")}};
    const ListenerState tokenLost{"", {storeCapture("cap-1"), storeCapture("cap-2")}};
    const Case cases[] = {
        {"a valid token survives the launch", toJSONText(valid.toJSON()), true, {"cap-1"}},
        // The captures of a file whose token was lost are kept.
        {"an empty token gets a new one, its captures kept", toJSONText(tokenLost.toJSON()), false, {"cap-1", "cap-2"}},
        {"not JSON", "{\"token\": ", false, {}},
        {"the wrong shape", "{\"token\": 7, \"queue\": []}", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder goes too, so no case starts with the file the case before it left.
        fs::remove_all(file.parent_path());
        files::writeAtomically(file, *c.contents);

        const ListenerStore store(file);
        if (c.keepsToken) {
            EXPECT_EQ(store.token(), valid.token);
        } else {
            // A new token cannot be known beforehand, so its length is what can be checked here;
            // the match with the file follows below.
            EXPECT_EQ(store.token().size(), 43U);
        }
        EXPECT_EQ(idsOf(store.captures()), c.queue);
        // Read with no flush: when the constructor returns, even a file that did not parse has
        // been replaced by one that does.
        const auto stored = onDisk();
        ASSERT_TRUE(stored) << "the file is rewritten at once";
        EXPECT_EQ(stored->token, store.token());
        EXPECT_EQ(idsOf(stored->queue), c.queue);
    }
}

TEST_F(ListenerStoreTest, EachDataFolderHasAFileOfItsOwn) {
    // Has to come before any path is worked out: fileFor and make then resolve inside the
    // temporary folder, not in the data folder of the user who runs the test.
    const fixtures::ScopedVariable dataHome("XDG_DATA_HOME", home.path().string());
    IdentityEndpoints production = IdentityEndpoints::local();
    // The origin is the only difference from local(), and it is enough to make isLocal() false,
    // which leads to the other folder name.
    production.origin = *url::Url::parse("https://identity.example.test");
    ASSERT_FALSE(production.isLocal());

    EXPECT_EQ(ListenerStore::fileFor(production), home.path() / "Vevu" / "listener.json");
    EXPECT_EQ(ListenerStore::fileFor(IdentityEndpoints::local()),
              home.path() / "Vevu Local Services" / "listener.json");
    const auto local = ListenerStore::make(IdentityEndpoints::local());
    const auto real = ListenerStore::make(production);
    EXPECT_NE(local->token(), real->token());
}

TEST_F(ListenerStoreTest, ACaptureAnotherWriterAddedIsFoldedInByReloadAndBySave) {
    for (const bool byReload : {true, false}) {
        SCOPED_TRACE(byReload ? "reload" : "save");
        fs::remove_all(file.parent_path());
        ListenerStore store(file);
        store.save({storeCapture("mine")});
        // Without this flush the store's own pending write could land after the one by hand and
        // wipe out "theirs".
        store.flush();
        writeByHand({store.token(), {storeCapture("mine"), storeCapture("theirs")}});

        if (byReload) {
            store.reload();
        } else {
            store.save({storeCapture("mine"), storeCapture("later")});
        }
        // Entries the file holds come first and new ones follow. Saving mine, later over a file
        // with mine, theirs gives mine, theirs, later.
        const std::vector<std::string> expected =
            byReload ? std::vector<std::string>{"mine", "theirs"} : std::vector<std::string>{"mine", "theirs", "later"};
        EXPECT_EQ(idsOf(store.captures()), expected);
        store.flush();
        // After a reload the file already holds both ids, written by hand, so only the save has
        // something new to show on disk.
        if (!byReload) {
            EXPECT_EQ(idsOf(onDisk()->queue), expected);
        }
    }
}

TEST_F(ListenerStoreTest, ASaveLackingAnEntryKeepsItButARemovalTakesItFromMemoryAndFile) {
    ListenerStore store(file);
    store.save({storeCapture("cap-1"), storeCapture("cap-2")});

    // A save is merged by id, so leaving an entry out does not delete it. A caller with an older
    // copy of the queue cannot drop captures this way; remove is the way to take one out.
    store.save({storeCapture("cap-2")});
    EXPECT_EQ(idsOf(store.captures()), (std::vector<std::string>{"cap-1", "cap-2"}));

    store.remove("cap-1");
    // Read again at once, while the removal may still be on its way to the
    // disk: the entry must not come back from the older file.
    store.reload();
    EXPECT_EQ(idsOf(store.captures()), std::vector<std::string>{"cap-2"});
    store.flush();
    // This time the file itself lacks cap-1, so the result no longer depends on the store
    // remembering the removal.
    store.reload();
    EXPECT_EQ(idsOf(store.captures()), std::vector<std::string>{"cap-2"});
    EXPECT_EQ(idsOf(onDisk()->queue), std::vector<std::string>{"cap-2"});
    // A second store on the same file stands for the next launch.
    EXPECT_EQ(idsOf(ListenerStore(file).captures()), std::vector<std::string>{"cap-2"});
}

TEST_F(ListenerStoreTest, AChangeIsOnDiskBeforeItsWaiterIsCalled) {
    ListenerStore store(file);
    constexpr int kSaves = 200;
    // Atomic because the waiters count on the writer's thread while this thread goes on saving.
    std::atomic<int> called{0};
    std::atomic<int> durable{0};
    std::vector<LocalCapture> queue;
    for (int i = 0; i < kSaves; ++i) {
        queue.push_back(storeCapture("cap-" + std::to_string(i)));
        store.save(queue);
        // The size is copied into the waiter, since the queue keeps growing before the waiter
        // runs.
        store.whenWritten([&, expected = queue.size()] {
            // On the writer's thread: the file already holds this save.
            const auto json = JSONValue::tryParse(files::readFile(file));
            // At least, not exactly: a later save may already be in the file. The queue only
            // grows, so the tenth waiter accepts 10 entries or more.
            if (json && ListenerState::fromJSON(*json).queue.size() >= expected) ++durable;
            ++called;
        });
    }
    // Returns only after the waiters have run, which the counts below rely on, as do the locals
    // the waiters hold by reference.
    store.flush();
    EXPECT_EQ(called.load(), kSaves);
    EXPECT_EQ(durable.load(), kSaves);

    bool atOnce = false;
    // A plain bool is enough: with nothing pending the call happens inside whenWritten, on this
    // thread.
    store.whenWritten([&] { atOnce = true; });
    EXPECT_TRUE(atOnce) << "nothing pending: called at once";
}

TEST_F(ListenerStoreTest, AFileThatCannotBeWrittenLeavesTheQueueRightInMemory) {
    ListenerStore store(file);
    // A folder in the file's place: no rename can replace it.
    fs::remove(file);
    fs::create_directory(file);
    store.save({storeCapture("cap-1")});
    bool answered = false;
    store.whenWritten([&] { answered = true; });
    store.flush();
    // Removes the folder, which opens the path for the next write.
    fs::remove(file);

    EXPECT_TRUE(answered) << "a failed write still answers";
    EXPECT_EQ(idsOf(store.captures()), std::vector<std::string>{"cap-1"});
    std::vector<LocalCapture> next = store.captures();
    next.push_back(storeCapture("cap-2"));
    store.save(next);
    store.flush();
    EXPECT_EQ(idsOf(onDisk()->queue), (std::vector<std::string>{"cap-1", "cap-2"})) << "the next write is whole";
}

}  // namespace
}  // namespace vevu
