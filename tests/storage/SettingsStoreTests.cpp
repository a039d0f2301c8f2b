/*
 * Checks the settings stores in memory and on disk through the same calls, then what only the file
 * has: private modes, damaged contents, leftovers of killed writes, and writes that fail. One base
 * fixture gives each test a temporary folder and a log capture; a bool parameter on top of it
 * picks the store for the shared tests, while the file tests use the base as it is. The settings
 * path lies in folders that do not exist at the start, so a test that plants something there must
 * create them first. Results are checked through the store and, for the file, also in its text or
 * through a second store opened on the same path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "storage/SettingsFile.hpp"
#include "support/LogCapture.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {
namespace fs = std::filesystem;

using fixtures::entryNames;
using fixtures::modeOf;
using fixtures::readText;
using fixtures::writeText;

// A record stored whole under one key, as the callers' tables are.
struct Counter {
    std::int64_t count = 0;

    JSONValue toJSON() const { return JSONValue(JSONObject{{"count", JSONValue(count)}}); }
    // A value without a readable count must not come out as a Counter: the tests expect get to
    // answer absent for a plain number and for a list.
    static Counter fromJSON(const JSONValue& json) { return {JSONObjectReader(json).required<std::int64_t>("count")}; }
    bool operator==(const Counter&) const = default;
};

// A folder of the test's own for the file, and the log lines written.
class SettingsFolderTest : public ::testing::Test {
protected:
    fixtures::LogCapture log_;
    fixtures::TempFolder root_{"vevu-settings"};
    // Only the temporary root exists at first; the store has to create both folders on its first
    // write.
    fs::path file_ = root_ / "data" / "Vevu" / "settings.json";
};

// Every behaviour of the interface, for the store in memory (false) and the
// store on disk (true).
class SettingsStoreTest : public SettingsFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<MemorySettingsStore> open() {
        // Both kinds are returned as MemorySettingsStore, so a test body cannot tell them apart
        // except by asking GetParam, as it does before looking at the file.
        if (GetParam()) return std::make_unique<SettingsFile>(file_);
        return std::make_unique<MemorySettingsStore>();
    }
};

TEST_P(SettingsStoreTest, AValueReadsBackOnlyAsItsOwnType) {
    const auto store = open();
    store->set("flag", true);
    store->set("count", std::int64_t{7});
    store->set("ratio", 2.5);
    store->set("name", std::string("Inbox"));
    store->set("counter", Counter{3});
    store->setValue("list", JSONValue(JSONArray{1, "two"}));

    EXPECT_EQ(store->get<bool>("flag"), true);
    EXPECT_EQ(store->get<std::int64_t>("count"), 7);
    // A whole number also reads as a double, 7 as 7.0. The reverse is refused below: 2.5 does not
    // read as an integer.
    EXPECT_EQ(store->get<double>("count"), 7.0);
    EXPECT_EQ(store->get<double>("ratio"), 2.5);
    EXPECT_EQ(store->get<std::string>("name"), "Inbox");
    EXPECT_EQ(store->get<Counter>("counter"), Counter{3});
    EXPECT_EQ(store->value("list"), JSONValue(JSONArray{1, "two"}));

    // Another type than the stored one, and a key that holds nothing, read
    // as absent.
    EXPECT_FALSE(store->get<std::string>("flag"));
    EXPECT_FALSE(store->get<bool>("count"));
    EXPECT_FALSE(store->get<std::int64_t>("ratio"));
    EXPECT_FALSE(store->get<std::int64_t>("name"));
    EXPECT_FALSE(store->get<Counter>("count"));
    EXPECT_FALSE(store->get<Counter>("list"));
    EXPECT_FALSE(store->get<bool>("missing"));
    EXPECT_FALSE(store->value("missing"));
}

TEST_P(SettingsStoreTest, SettingReplacesAndNullOrRemoveTakesTheKeyAway) {
    const auto store = open();
    store->set("a", std::int64_t{1});
    store->set("b", std::int64_t{2});
    // The new value has another type than the old one; a key is not bound to the type it first
    // held.
    store->set("a", std::string("one"));
    EXPECT_EQ(store->get<std::string>("a"), "one");

    store->setValue("a", JSONValue(nullptr));
    store->remove("b");
    // Removing a key that was never set is allowed and does nothing.
    store->remove("never-set");
    EXPECT_FALSE(store->value("a"));
    EXPECT_FALSE(store->value("b"));
    EXPECT_TRUE(store->values().empty());
}

TEST_P(SettingsStoreTest, AValueThatCannotBeWrittenIsRefusedAndChangesNothing) {
    const auto store = open();
    store->set("kept", std::int64_t{1});
    // JSON has no spelling for NaN or infinity. The second call hides the number inside an array
    // in an object, so the check has to go through the whole value, not just its top.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(store->set("kept", bad), JSONEncodeError);
        EXPECT_THROW(store->setValue("nested", JSONValue(JSONObject{{"x", JSONArray{bad}}})), JSONEncodeError);
    }
    JSONValue deep(1);
    // The loop runs kMaxJSONDepth + 1 times and wraps the number in one array each time, which
    // gives one level more than the limit. With a limit of 3, i would go from 0 to 3 and leave
    // four arrays.
    for (std::size_t i = 0; i <= kMaxJSONDepth; ++i) {
        JSONArray wrapper;
        wrapper.push_back(std::move(deep));
        deep = JSONValue(std::move(wrapper));
    }
    EXPECT_THROW(store->setValue("deep", deep), JSONEncodeError);

    // The key kept still holds its old 1 although a write to it was refused, and neither nested
    // nor deep was added.
    EXPECT_EQ(store->values(), (JSONObject{{"kept", 1}}));
    if (GetParam()) {
        EXPECT_EQ(JSONValue::parse(readText(file_)), JSONValue(JSONObject{{"kept", 1}}));
    }
}

TEST_P(SettingsStoreTest, ThreadsChangingKeysAtOnceLoseNone) {
    const auto store = open();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            // Each thread writes keys of its own, from k0-0 to k3-24, so 4 times 25 gives 100 and
            // no key can hide the loss of another.
            for (int i = 0; i < 25; ++i) store->set("k" + std::to_string(t) + "-" + std::to_string(i), std::int64_t{i});
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store->values().size(), 100u);
    if (GetParam()) {
        // A second store opened on the path sees only what reached the disk, so this also catches
        // a write that saved an older table over a newer one.
        EXPECT_EQ(SettingsFile(file_).values(), store->values());
    }
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, SettingsStoreTest, ::testing::Bool(),
                         [](const auto& named) { return named.param ? "File" : "Memory"; });

class SettingsFileTest : public SettingsFolderTest {};

TEST_F(SettingsFileTest, ChangesReachAPrivateFileThatTheNextStoreReads) {
    {
        // The scope ends before the file is examined, so the checks below see what is left once
        // the store is gone.
        SettingsFile store(file_);
        EXPECT_TRUE(store.values().empty());
        EXPECT_FALSE(fs::exists(file_));  // opening writes nothing
        store.set("vevu.mailboxAttempts", Counter{2});
        store.set("vevu.startVoice", true);
    }
    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(modeOf(file_.parent_path()), 0700u);
    // Compared as text, so the compact form without spaces is part of what is checked.
    EXPECT_EQ(readText(file_), R"({"vevu.mailboxAttempts":{"count":2},"vevu.startVoice":true})");

    SettingsFile reopened(file_);
    EXPECT_EQ(reopened.get<Counter>("vevu.mailboxAttempts"), Counter{2});
    reopened.remove("vevu.mailboxAttempts");
    reopened.remove("vevu.startVoice");
    // Taking away the last key leaves an empty object, not a missing file.
    EXPECT_EQ(readText(file_), "{}");
    // The settings file is the folder's only entry: the writes left no temporary file behind.
    EXPECT_EQ(entryNames(file_.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsFileTest, AFolderLeftOpenByAnOlderBuildIsMadePrivate) {
    fs::create_directories(file_.parent_path());
    ::chmod(file_.parent_path().c_str(), 0755);
    // A single write through a short-lived store has to tighten the folder that was already there,
    // not just one it creates itself.
    SettingsFile(file_).set("a", true);
    EXPECT_EQ(modeOf(file_.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file_), 0600u);
}

TEST_F(SettingsFileTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Each text must be treated as damage. The last one is an empty file, which is not the same as
    // no file: it too is moved aside.
    const std::vector<std::string> damaged = {
        R"({"vevu.startVoice":tr)",  // cut short
        "[1,2,3]",                   // JSON, not an object
        "\"text\"",
        std::string("{\"a\":\"\xC3\"}"),  // not UTF-8
        "",
    };
    fs::create_directories(file_.parent_path());
    for (const std::string& text : damaged) {
        writeText(file_, text);
        SettingsFile store(file_);
        EXPECT_TRUE(store.values().empty());
        EXPECT_FALSE(fs::exists(file_));
        // The path is copied first because += changes its left side. It appends without a
        // separator, giving settings.json.damaged. The previous round's copy is still there, so
        // each round after the first also shows that newer damage replaces older.
        EXPECT_EQ(readText(fs::path(file_) += ".damaged"), text);

        store.set("a", true);
        EXPECT_EQ(readText(file_), R"({"a":true})");
        // The write that starts the new file must leave the kept copy alone.
        EXPECT_EQ(readText(fs::path(file_) += ".damaged"), text);
        fs::remove(file_);
    }
}

TEST_F(SettingsFileTest, OpeningRemovesWhatKilledWritesOfTheFileLeft) {
    fs::create_directories(file_.parent_path());
    const fs::path folder = file_.parent_path();
    // Both names come from the function that names temporary files, one for this store's file and
    // one for another file in the same folder. Opening may remove only the first, since the second
    // may belong to a write still under way.
    const std::string leftover = files::temporaryNameFor("settings.json");
    const std::string neighbour = files::temporaryNameFor("listener.json");
    writeText(folder / leftover, R"({"vevu.nudges":"call the bank about)");
    writeText(folder / neighbour, "another file's");

    SettingsFile store(file_);
    EXPECT_EQ(entryNames(folder), std::vector<std::string>{neighbour});
}

TEST_F(SettingsFileTest, AChangeThatCannotBeWrittenHoldsInMemoryAndLogsNoValue) {
    // The folder's place is taken by a file: nothing can be written there.
    fs::create_directories(root_.path() / "data");
    // A plain file now stands where the Vevu folder should be, so the folder cannot be created.
    writeText(file_.parent_path(), "not a folder");
    SettingsFile store(file_);
    // The failed write does not throw; the value stays readable from memory for as long as the
    // store lives.
    store.set("vevu.secretQueue", std::string("call the notary at 9"));
    EXPECT_EQ(store.get<std::string>("vevu.secretQueue"), "call the notary at 9");
    EXPECT_TRUE(log_.contains("could not be written"));
    // The log may say that a write failed, but not the value, the key or the path, all of which
    // can be personal.
    EXPECT_FALSE(log_.contains("notary"));
    EXPECT_FALSE(log_.contains("secretQueue"));
    EXPECT_FALSE(log_.contains(root_.path().string()));

    // Once the place is free, the next change carries every value.
    fs::remove(file_.parent_path());
    // The whole table is written on each change, so setting b also saves the value whose own write
    // failed.
    store.set("b", true);
    EXPECT_EQ(JSONValue::parse(readText(file_)),
              JSONValue(JSONObject{{"vevu.secretQueue", "call the notary at 9"}, {"b", true}}));
}

TEST_F(SettingsFileTest, TheDefaultPathIsInTheAppFolderOfTheDataHome) {
    // The variable points at the test's folder, so the expected paths do not depend on the
    // machine.
    const fixtures::ScopedVariable dataHome("XDG_DATA_HOME", root_.path().string());
    EXPECT_EQ(SettingsFile::defaultPath(), root_.path() / "Vevu" / "settings.json");
    // The argument replaces the folder's name only; the file's name stays the same.
    EXPECT_EQ(SettingsFile::defaultPath("Vevu Local Services"), root_.path() / "Vevu Local Services" / "settings.json");
}

}  // namespace
}  // namespace vevu
