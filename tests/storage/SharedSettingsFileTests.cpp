/*
 * Checks a settings file that several stores hold open at once, each expected to see the others'
 * changes on its next read. The tests open separate store objects on one path to stand for
 * separate processes, and check values through the stores and the text on disk. Two outcomes
 * follow from the file being the only truth: a change that cannot be written is not readable
 * afterwards, and a damaged file stays in place until the next change moves it aside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "storage/SharedSettingsFile.hpp"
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

class SharedSettingsFileTest : public ::testing::Test {
protected:
    fixtures::LogCapture log_;
    fixtures::TempFolder root_{"vevu-shared-settings"};
    fs::path file_ = root_ / "data" / "Vevu" / "shared-settings.json";
};

TEST_F(SharedSettingsFileTest, TwoStoresOnOneFileSeeEachOthersChangesAtOnce) {
    // The app opens its store first and keeps it; the widget host opens its
    // own later.
    SharedSettingsFile app(file_);
    // Read while the file does not exist yet. The store must not remember that answer, since the
    // widget's write has to show in it below.
    EXPECT_FALSE(app.get<bool>("vevu.startVoice"));
    SharedSettingsFile widget(file_);

    widget.set("vevu.startVoice", true);
    app.set("vevu.widgetBrainName", std::string("Work"));
    EXPECT_EQ(app.get<bool>("vevu.startVoice"), true);
    EXPECT_EQ(widget.get<std::string>("vevu.widgetBrainName"), "Work");

    app.set("vevu.startVoice", false);
    widget.remove("vevu.widgetBrainName");
    EXPECT_EQ(widget.get<bool>("vevu.startVoice"), false);
    EXPECT_FALSE(app.value("vevu.widgetBrainName"));
    EXPECT_EQ(app.values(), (JSONObject{{"vevu.startVoice", false}}));

    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(modeOf(file_.parent_path()), 0700u);
    // The lock is a file of its own beside the settings, as private as they are, and it remains
    // after the writes.
    EXPECT_EQ(modeOf(fs::path(file_) += ".lock"), 0600u);
    EXPECT_EQ(entryNames(file_.parent_path()),
              (std::vector<std::string>{"shared-settings.json", "shared-settings.json.lock"}));
}

TEST_F(SharedSettingsFileTest, WritersAtOnceOnOneFileLoseNoChange) {
    // Each writer has a store of its own, as each process does: without the
    // lock, one's read-change-write would undo another's.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([this, t] {
            // The four stores live in one process, so the lock has to keep separate store objects
            // apart, not only separate processes.
            SharedSettingsFile store(file_);
            for (int i = 0; i < 25; ++i) store.set("k" + std::to_string(t) + "-" + std::to_string(i), std::int64_t{i});
        });
    }
    for (auto& writer : writers) writer.join();
    // Four writers with 25 distinct keys each make 100; a fresh store counts them from the file.
    EXPECT_EQ(SharedSettingsFile(file_).values().size(), 100u);
}

TEST_F(SharedSettingsFileTest, ADamagedFileReadsEmptyAndTheNextChangeKeepsItAside) {
    fs::create_directories(file_.parent_path());
    writeText(file_, R"({"vevu.startVoice":tr)");
    SharedSettingsFile store(file_);
    EXPECT_TRUE(store.values().empty());
    // Damage reads the same as an absent key; no error reaches the caller.
    EXPECT_FALSE(store.get<bool>("vevu.startVoice"));
    EXPECT_TRUE(fs::exists(file_));  // reading moves nothing

    store.set("vevu.focusComposer", true);
    EXPECT_EQ(readText(file_), R"({"vevu.focusComposer":true})");
    // The damaged text is kept as it was, byte for byte, and none of it is carried into the new
    // file.
    EXPECT_EQ(readText(fs::path(file_) += ".damaged"), R"({"vevu.startVoice":tr)");
}

TEST_F(SharedSettingsFileTest, AValueThatCannotBeWrittenIsRefusedAndChangesNothing) {
    SharedSettingsFile store(file_);
    store.set("kept", std::int64_t{1});
    EXPECT_THROW(store.set("kept", std::nan("")), JSONEncodeError);
    // Null takes away the only key, and the file remains as an empty object.
    store.setValue("kept", JSONValue(nullptr));
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(readText(file_), "{}");
}

TEST_F(SharedSettingsFileTest, AChangeThatCannotBeWrittenIsLoggedWithoutItsValue) {
    fs::create_directories(root_.path() / "data");
    writeText(file_.parent_path(), "not a folder");
    SharedSettingsFile store(file_);
    store.set("vevu.widgetBrainName", std::string("Secret project"));
    // The failed change is not held in memory: a read goes to the file, which could not be made.
    EXPECT_FALSE(store.value("vevu.widgetBrainName"));
    EXPECT_TRUE(log_.contains("could not be"));
    EXPECT_FALSE(log_.contains("Secret"));
    // The key's name is kept out of the log as well as the value, and so is the folder's path.
    EXPECT_FALSE(log_.contains("widgetBrainName"));
    EXPECT_FALSE(log_.contains(root_.path().string()));
}

TEST_F(SharedSettingsFileTest, TheDefaultPathIsInTheAppFolderOfTheDataHome) {
    const fixtures::ScopedVariable dataHome("XDG_DATA_HOME", root_.path().string());
    EXPECT_EQ(SharedSettingsFile::defaultPath(), root_.path() / "Vevu" / "shared-settings.json");
}

}  // namespace
}  // namespace vevu
