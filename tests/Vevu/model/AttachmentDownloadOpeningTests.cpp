// Opening and playing own attachments whose bytes only the service holds,
// against the fake identity service over loopback: the one download, what a
// service that is down leaves behind, and the next try once it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "crypto/Seal.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace attachment_download_opening_tests {

namespace fs = std::filesystem;
using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;

// Takes own attachments whose rows carry no bytes through opening and playing, with the sealed
// envelopes held by the fake service. A test seeds the vault, starts a synced device and has
// onServiceOnly place the envelope and an emptied row; only then does it start the action and run
// its task to the end. The outcome is read from the error sentence, the model's sets of files here
// and files loading, and what the fake shell and player recorded. Where requests matter, they are
// counted from a number taken just before the action.
const std::vector<std::uint8_t> kClearBytes{'c', 'l', 'e', 'a', 'r', 0, 0xFE};

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AttachmentDownloadOpeningTest : public fixtures::SyncedModelTest {
protected:
    // Declared ahead of the variable, whose initializer reads the folder's path. Members go in
    // reverse order, so the variable is released while the folder still exists.
    fixtures::TempFolder runtimeFolder_{"vevu-runtime"};
    fixtures::ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtimeFolder_.path().string()};

    // An own attachment of note-1 whose sealed bytes only the service holds.
    void onServiceOnly(SyncedDevice& device, const std::string& id, const std::string& filename,
                       const std::string& mimeType) {
        AppModel& model = *device.model;
        StoredAttachment row = Seal::attachment(IncomingAttachment{filename, mimeType, kClearBytes, {}, {}}, "note-1",
                                                *model.dek.get(), 1'700'000'000'000);
        // Replaced before the upload, so that the blob's path, the row in the snapshot and the
        // test's calls all name the same attachment.
        row.id = id;
        (void)fake().control("PUT", "/_fake/blobs/" + account().accountId + "/" + id,
                             JSONValue(JSONObject{{"noteId", JSONValue("note-1")}, {"envelope", row.data.toJSON()}}));
        // Only after the upload was built from it: emptied earlier, the service would hold an
        // empty envelope. From here on the row has nothing inline, and the model has to look
        // elsewhere.
        row.data = CipherEnvelope{};
        // Copied, extended and set back whole, so a second call keeps the row of the first. The
        // list is optional and has to exist before push_back.
        VaultSnapshot snapshot = model.remoteSnapshot.get();
        if (!snapshot.attachments) snapshot.attachments.emplace();
        snapshot.attachments->push_back(row);
        model.remoteSnapshot.set(std::move(snapshot));
    }

    // No handle means that the action started no task and there is nothing to wait for. A failed
    // ASSERT leaves only this helper; the test itself runs on.
    static void finish(SyncedDevice& device, const std::optional<async::TaskHandle<>>& started) {
        if (started) {
            ASSERT_TRUE(device.parts->rt.runUntilDone(*started));
        }
    }
    // The prefix "open file " is ten characters long, so substr(10) leaves just the path.
    static std::vector<fs::path> openedCopies(const SyncedDevice& device) {
        std::vector<fs::path> copies;
        for (const std::string& call : device.parts->shell.calls) {
            if (call.starts_with("open file ")) copies.emplace_back(call.substr(10));
        }
        return copies;
    }
    // A cast to a reference throws std::bad_cast when the player is of another type, where a
    // pointer cast would give null.
    static fixtures::FakeAttachmentPlayer& player(const SyncedDevice& device) {
        return dynamic_cast<fixtures::FakeAttachmentPlayer&>(*device.model->player);
    }
};

// The rows stay the same and the device is not restarted between the two halves, so the second
// half shows that a recorded miss does not keep the next action from trying again.
TEST_F(AttachmentDownloadOpeningTest, WithTheServiceDownNothingOpensAndOnceItAnswersTheSameActionDoes) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    onServiceOnly(device, "att-report", "report.pdf", "application/pdf");
    onServiceOnly(device, "att-memo", "memo.m4a", "audio/mp4");
    // The count is far above what two actions should need, so the switch stays in force until
    // clearSwitches lifts it.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(1000).dropBefore());

    finish(device, model.openAttachment("att-report"));
    EXPECT_EQ(model.errorMessage.get(), AppModel::fileNotHereText);
    finish(device, model.playAttachment("att-memo"));
    EXPECT_EQ(model.errorMessage.get(), AppModel::recordingNotHereText);
    for (const std::string id : {"att-report", "att-memo"}) {
        ASSERT_TRUE(model.fileFetch->misses.contains(id)) << id;
        EXPECT_EQ(model.fileFetch->misses.at(id).requestFailed, true) << id;
        EXPECT_FALSE(model.files.has(id)) << id;
    }
    EXPECT_TRUE(model.filesOnDevice->empty());
    // A mark left behind here would make the next action answer that the file is still being
    // downloaded and start nothing.
    EXPECT_TRUE(model.filesLoading->empty());
    EXPECT_TRUE(device.parts->shell.calls.empty());
    EXPECT_TRUE(player(device).played.empty());

    fake().clearSwitches();
    // Cleared so that the check for no message below cannot meet the sentence of the failed half.
    model.errorMessage.set(std::nullopt);
    finish(device, model.openAttachment("att-report"));
    finish(device, model.playAttachment("att-memo"));

    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    ASSERT_EQ(openedCopies(device).size(), 1u);
    EXPECT_EQ(openedCopies(device)[0].filename(), "report.pdf");
    // Built from iterators because the sixth byte is a zero, at which a string made from a plain
    // char pointer would end.
    EXPECT_EQ(contentsOf(openedCopies(device)[0]), std::string(kClearBytes.begin(), kClearBytes.end()));
    EXPECT_EQ(player(device).played, (std::vector<fixtures::FakeAttachmentPlayer::Played>{{kClearBytes, "memo.m4a"}}));
    EXPECT_EQ(model.filesOnDevice.get(), (AppModel::Strings{"att-memo", "att-report"}));
}

TEST_F(AttachmentDownloadOpeningTest, AnUnreadableFileIsDroppedAndTheNextOpeningDownloadsItAgain) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    onServiceOnly(device, "att-report", "report.pdf", "application/pdf");
    // An ofstream does not create missing folders; without this the damaged file would silently
    // not be written.
    fs::create_directories(model.files.directory());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the opening reads them.
    std::ofstream(model.files.directory() / *AttachmentFileStore::fileName("att-report")) << "damaged";
    model.filesOnDevice.set({"att-report"});
    // Tells the model that the service holds the bytes as well, which is what allows the
    // unreadable file here to be deleted.
    model.recordSync.modify([](RecordSyncState& sync) { sync.serverBlobIds.insert("att-report"); });
    // Taken after the setup, so that the requests of the start and of the upload do not count.
    const std::uint64_t before = lastRequest();

    finish(device, model.openAttachment("att-report"));
    EXPECT_EQ(model.errorMessage.get(), AppModel::fileNotHereText);
    EXPECT_FALSE(model.files.has("att-report"));
    EXPECT_FALSE(model.filesOnDevice->contains("att-report"));
    EXPECT_TRUE(requestLines(before).empty()) << "a file listed as here is not downloaded first";

    model.errorMessage.set(std::nullopt);
    finish(device, model.openAttachment("att-report"));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    ASSERT_EQ(openedCopies(device).size(), 1u);
    EXPECT_EQ(contentsOf(openedCopies(device)[0]), std::string(kClearBytes.begin(), kClearBytes.end()));
    EXPECT_TRUE(model.filesOnDevice->contains("att-report"));
}

TEST_F(AttachmentDownloadOpeningTest, ALockOrASignOutDuringTheDownloadOpensNothing) {
    struct Case {
        std::string name;
        bool signOut = false;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases{
        {"lock", false, std::string(AppModel::fileNotHereText)},
        {"sign-out", true, std::nullopt},  // the account's data is gone: nothing to say about it
    };
    // Each round starts its own device and uses its own id, att-lock or att-sign-out, so a file
    // left by the first round cannot answer the check of the second.
    for (const Case& c : cases) {
        seedVault();
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        onServiceOnly(device, "att-" + c.name, "report.pdf", "application/pdf");
        // Holds the answer back for half a second, which leaves room to lock or sign out between
        // the request and its bytes.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(1).delay(0.5));
        const std::uint64_t before = lastRequest();

        const std::optional<async::TaskHandle<>> opening = model.openAttachment("att-" + c.name);
        ASSERT_TRUE(opening);
        // Locking before the request is out would test an action that has not begun its download.
        // Either method on the blobs path counts as begun, and ten seconds bound the wait.
        ASSERT_TRUE(device.parts->rt.main.runUntil(
            [&] {
                for (const std::string& line : requestLines(before)) {
                    if (line.starts_with("GET /v1/sync/blobs") || line.starts_with("POST /v1/sync/blobs")) return true;
                }
                return false;
            },
            std::chrono::seconds(10)))
            << c.name;
        if (c.signOut) {
            // Signing out is a task and is run to its end, while locking is a plain call. Both are
            // done before the opening's own task is allowed to finish.
            device.parts->rt.run(model.signOut());
        } else {
            model.lockVault();
        }
        finish(device, opening);

        EXPECT_EQ(model.errorMessage.get(), c.message) << c.name;
        EXPECT_TRUE(device.parts->shell.calls.empty()) << c.name;
        EXPECT_FALSE(fs::exists(openedfiles::folderIn(runtimeFolder_.path()))) << c.name;
        EXPECT_EQ(model.files.has("att-" + c.name), !c.signOut) << "only the sealed file stays, for the same account";
        fake().clearSwitches();
    }
}

}  // namespace attachment_download_opening_tests
}  // namespace vevu
