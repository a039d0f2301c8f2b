// Files being downloaded when the app is killed: the next launch finds only
// whole files, and fetches the rest.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/FileFetchFixture.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace file_fetch_kill_tests {

using fixtures::blobOf;
using fixtures::kKillFileBytes;

// The parent and a spawned child share one fake service, and the child writes to a data folder of
// its own. The child is killed partway through its downloads, then a second model opens that same
// folder in this process and finishes the job.
class FileFetchKill : public fixtures::FileFetchTest {};

// Built from the id and a fixed size, so the expected envelope can be made again for each
// comparison. The size has to be passed, as blobOf makes 64 bytes by default.
CipherEnvelope killBlob(const std::string& id) { return blobOf(id, static_cast<std::size_t>(kKillFileBytes)); }

TEST_F(FileFetchKill, AKillWhileFilesAreWrittenLeavesOnlyWholeFilesAndTheNextFetchBringsTheRest) {
    constexpr int kCount = 40;
    const std::vector<std::string> ids = fixtures::numberedIds("k", kCount);
    for (const std::string& id : ids) {
        fake().control("PUT", "/_fake/blobs/" + account.accountId + "/" + id,
                       JSONValue(JSONObject{{"envelope", killBlob(id).toJSON()}, {"noteId", JSONValue("note-1")}}));
    }
    fixtures::TempFolder data("vevu-fetch-kill");
    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    const pid_t child =
        fixtures::spawnChild({VEVU_CHILD_FileFetcher, data.path().string(), fake().origin(),
                              fake().openSession(account.accountId), account.accountId, std::to_string(kCount)},
                             writeEnd.get());
    // The parent's copy of the write end has to go: while it is open, a child that died before its
    // first line would not show as end of file on the pipe.
    writeEnd.reset();
    ASSERT_EQ(fixtures::readFirstLine(readEnd.get(), std::chrono::seconds(60)), "fetching");
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Fails if the child ended by itself before the signal, as then no download was cut short.
    ASSERT_TRUE(WIFSIGNALED(status));

    // Every file there reads whole; what a killed write left is cleared away.
    const AttachmentFileStore files(data.path() / "Files");
    const StringSet there = files.ids();
    ASSERT_GE(there.size(), 4u);
    for (const std::string& id : there) EXPECT_EQ(files.read(id), killBlob(id)) << id;
    for (const auto& entry : std::filesystem::directory_iterator(files.directory())) {
        EXPECT_TRUE(entry.path().extension() == ".sealed") << entry.path().filename();
    }

    // The next launch lists what is there and fetches the rest.
    model.reset();
    // SetUp prepared only the model just dropped, so the new one needs its own endpoints, session,
    // key and account.
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(fake().origin());
    model = std::make_unique<AppModel>(
        parts.services(endpoints, std::make_unique<fixtures::MemoryVaultRecords>(data.path())));
    model->identity->setSessionToken(crypto::SecretString(fake().openSession(account.accountId)));
    model->signedIn.set(true);
    model->dek.set(fixtures::keyOf(3));
    VevuAccount me;
    me.id = account.accountId;
    me.email = account.email;
    model->account.set(me);
    JSONArray rows;
    for (const std::string& id : ids) rows.push_back(fixtures::fileRow(id, kKillFileBytes));
    model->remoteSnapshot.set(fixtures::snapshotOfRows(rows));
    // fetchFiles passes over ids in filesOnDevice, so this set is what keeps the surviving files
    // from being asked for again.
    model->filesOnDevice.set(AppModel::Strings(there.begin(), there.end()));
    // The child asked this same fake. Its requests must go, or askedGroups would report the
    // surviving ids too.
    fake().clearRequests();

    model->fetchFiles("note-1");
    settle();

    EXPECT_EQ(model->files.ids().size(), static_cast<std::size_t>(kCount));
    for (const std::string& id : ids) EXPECT_EQ(model->files.read(id), killBlob(id)) << id;
    // Spaces on both sides make the search match whole ids: "k0 k1|k12" becomes " k0 k1 k12 ",
    // where " k1 " is not found inside k12.
    std::string asked = " " + askedGroups() + " ";
    std::replace(asked.begin(), asked.end(), '|', ' ');
    for (const std::string& id : there) {
        EXPECT_EQ(asked.find(" " + id + " "), std::string::npos) << "asked again for " << id << ", which was whole";
    }
}

}  // namespace file_fetch_kill_tests
}  // namespace vevu
