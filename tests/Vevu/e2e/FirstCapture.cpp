// The first capture, end to end, headless: a computer launches against the
// fake services program, makes the account's vault with a passphrase and
// files a capture; nothing of it lies in the clear on disk or on the
// service; a second computer of the account unlocks and shows it; the first
// computer, started again, shows it too, with nothing left to push.
//
// The second path types the same sentence into the composer, formatted and
// with a file: the file's sealed bytes reach the service's blob store, and
// the second computer shows the note, its todo and its file, and opens the
// file.
//
// Each step prints its name and how long it took, so that a failure says
// where the scenario stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "crypto/Seal.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace first_capture_scenario {

namespace fs = std::filesystem;

constexpr std::string_view kPassphrase = "lantern orchard 47 quietly";
constexpr std::string_view kSentence = "Call Marisol about the kitchen leak";
// An invented word, so that finding it among a file's bytes cannot be a coincidence.
constexpr std::string_view kTagName = "leakfixzq";

// Runs one step, printing its name and duration; the step's own checks fail
// the test.
void step(const std::string& name, const std::function<void()>& body) {
    std::printf("step: %s ...\n", name.c_str());
    // Flushed before the body runs, so the step's name is already visible if the body hangs or
    // ends the process.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    body();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The failure flag belongs to the whole test, not to this step: once one check has failed,
    // later steps are marked "(with failures)" as well.
    std::printf("step: %s done in %lld ms%s\n", name.c_str(), static_cast<long long>(took),
                ::testing::Test::HasFailure() ? " (with failures)" : "");
    std::fflush(stdout);
}

// One computer: its parts, its data folder and its model over the
// production local vault store, launched with the account's session.
struct Computer {
    explicit Computer(const fs::path& folder, const std::string& origin, const std::string& session) {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        // The local endpoints serve as a base, and only the origin is replaced with the address of
        // the running fake service.
        endpoints.origin = *url::Url::parse(origin);
        auto keys = std::make_unique<fixtures::FakeKeyStore>();
        // The session goes into the key store before the model takes ownership of the store, so
        // that launching finds the account already signed in. Nothing else is put there, so each
        // new computer starts without a vault key.
        keys->hold(KeyStore::sessionAccount, session);
        AppServices services{parts.rt.runtime,
                             parts.settings,
                             makeIdentityClient(endpoints, parts.transport),
                             std::move(keys),
                             std::make_unique<LocalVaultStore>(folder),
                             parts.scheduler,
                             parts.reminders};
        // A plain pointer into this object's own parts, which is valid for the model's whole life
        // because parts is declared before model and so destroyed after it.
        services.shell = &parts.shell;
        model = std::make_unique<AppModel>(std::move(services));
    }
    // The runtime ends first: a pull still on the pool uses the model's
    // identity client, which goes with the model.
    ~Computer() { parts.rt.stop(); }
    // The model holds references into parts, so a copy would still point at the first computer's
    // runtime and shell.
    Computer(const Computer&) = delete;
    Computer& operator=(const Computer&) = delete;

    template <class T>
    T run(async::Task<T> task) {
        // Drives the runtime on the calling thread's behalf until the task has its result, with an
        // allowance of two minutes.
        return parts.rt.run(std::move(task), std::chrono::seconds(120));
    }
    void launch() { run(model->bootstrap()); }
    void unlock() { run(model->unlockWithPassphrase(crypto::SecretString(kPassphrase))); }

    // Must stay ahead of model: members are destroyed in reverse order, and the model uses the
    // runtime, scheduler and shell kept here.
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model;
};

// The files under the folder whose bytes hold the text.
std::vector<fs::path> filesHolding(const fs::path& folder, std::string_view text) {
    std::vector<fs::path> holding;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Opened as binary and read whole, so no byte is translated and a match cannot be missed
        // by falling across two reads. Only the exact bytes of the text count as a match.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos) holding.push_back(entry.path());
    }
    return holding;
}

// The id and the sentence must meet in the same note. The sentence may stand anywhere in the text,
// since the composer's note has a second line as well.
bool holdsCapture(const AppModel& model, const std::string& noteId) {
    for (const Note& note : model.notes.get()) {
        if (note.id == noteId && note.plainText.find(kSentence) != std::string::npos) return true;
    }
    return false;
}

bool holdsTodoOf(const AppModel& model, const std::string& noteId) {
    for (const Todo& todo : model.todos.get()) {
        if (todo.noteId == noteId && todo.title.find(kSentence) != std::string::npos) return true;
    }
    return false;
}

// Tags are compared by their bare name: the capture writes "#leakfixzq" and the tag is expected as
// "leakfixzq".
bool holdsTag(const AppModel& model) {
    for (const Tag& tag : model.tags.get()) {
        if (tag.name == kTagName) return true;
    }
    return false;
}

TEST(FirstCapture, AFiledCaptureIsSealedEverywhereAndShownOnEveryComputerOfTheAccount) {
    // Optional so that the process starts inside the first timed step. Being declared first, it is
    // destroyed last, after computer A and the folders, so the model never outlives the service it
    // talks to.
    std::optional<fixtures::FakeServiceProcess> service;
    fixtures::FakeAccountSession account;
    fixtures::TempFolder folderA("vevu-e2e-a");
    fixtures::TempFolder folderB("vevu-e2e-b");
    std::unique_ptr<Computer> a;
    std::string noteId;

    step("the fake service starts with one account", [&] {
        service.emplace();
        account = service->createAccount("first@example.test");
        ASSERT_FALSE(account.session.empty());
    });
    // A fatal assertion inside a step only leaves that step's lambda. This check stops the test
    // itself, because the following steps would use values that were never set.
    ASSERT_FALSE(::testing::Test::HasFailure());

    step("computer A launches and makes the vault", [&] {
        a = std::make_unique<Computer>(folderA.path(), service->origin(), account.session);
        a->launch();
        ASSERT_TRUE(a->model->signedIn.get());
        a->run(a->model->createVault(crypto::SecretString(kPassphrase), crypto::SecretString(kPassphrase)));
        ASSERT_EQ(a->model->errorMessage.get(), std::nullopt);
        // The arrow reaches the optional inside the observable: a vault has been made only once
        // the data key is present.
        ASSERT_TRUE(a->model->dek->has_value());
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    step("computer A files a capture with a tag and a todo", [&] {
        const std::string text = "todo: " + std::string(kSentence) + " #" + std::string(kTagName);
        noteId = a->run(a->model->fileCapture(IncomingCapture{.text = text, .externalId = "e2e-1"}));
        ASSERT_TRUE(holdsCapture(*a->model, noteId));
        // Filing is expected to have pushed by the time the task ends. The steps that read the
        // service and launch computer B depend on that.
        EXPECT_FALSE(a->model->needsPush.get());
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    step("nothing of it lies in the clear on A's disk", [&] {
        // Pending writes must reach the disk first, or the scan below would search files that do
        // not hold the capture yet.
        a->model->local->flush();
        // The scan reads the vault's files: the note's id is in the clear.
        EXPECT_FALSE(filesHolding(folderA.path(), noteId).empty());
        for (const std::string_view secret : {kSentence, kTagName, kPassphrase}) {
            // Compared with an empty list instead of only asking whether it is empty, so that a
            // failure prints the paths of the files involved.
            EXPECT_EQ(filesHolding(folderA.path(), secret), std::vector<fs::path>{}) << secret;
        }
        // A second store over the same folder reads what was really written, independent of
        // anything the running model keeps in memory.
        const std::optional<LocalVaultRecord> onDisk = LocalVaultStore(folderA.path()).load();
        ASSERT_TRUE(onDisk && onDisk->snapshot);
        // Points into the record loaded above, so it may only be used while that record lives,
        // which is until the end of this step.
        const StoredNote* row = nullptr;
        for (const StoredNote& note : onDisk->snapshot->notes) {
            if (note.id == noteId) row = &note;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Seal::openNote(*row, **a->model->dek).note.plainText.find(kSentence), 0u);
    });

    step("the service's record log holds the note, sealed", [&] {
        const JSONValue vault = service->control("GET", "/_fake/records/" + account.accountId);
        // The log is turned back into one text so that the searches cover every field of every
        // record, whatever its shape.
        const std::string log = toJSONText(*vault.find("log"));
        // The id has to be found before the two absences mean anything: an empty log would pass
        // those as well.
        EXPECT_NE(log.find(noteId), std::string::npos);
        EXPECT_EQ(log.find(kSentence), std::string::npos);
        EXPECT_EQ(log.find(kTagName), std::string::npos);
    });

    step("computer B launches, unlocks and shows the capture", [&] {
        // Computer B gets a session and an empty folder of its own, so whatever it shows must have
        // come through the service. It is local to the step and is gone before A starts again.
        Computer b(folderB.path(), service->origin(), service->openSession(account.accountId));
        b.launch();
        b.unlock();
        ASSERT_EQ(b.model->errorMessage.get(), std::nullopt);
        EXPECT_TRUE(holdsCapture(*b.model, noteId));
        EXPECT_TRUE(holdsTodoOf(*b.model, noteId));
        EXPECT_TRUE(holdsTag(*b.model));
    });

    step("computer A starts again, unlocks and shows the capture", [&] {
        // The old computer has to end before the new one is built. Assignment alone would
        // construct the new one first, leaving two models working on the same folder for a while.
        a.reset();
        a = std::make_unique<Computer>(folderA.path(), service->origin(), account.session);
        a->launch();
        // Needed again because the new key store holds only the session; the passphrase has to
        // open the vault that lies in A's folder.
        a->unlock();
        ASSERT_EQ(a->model->errorMessage.get(), std::nullopt);
        EXPECT_TRUE(holdsCapture(*a->model, noteId));
        EXPECT_TRUE(holdsTodoOf(*a->model, noteId));
        EXPECT_TRUE(holdsTag(*a->model));
        EXPECT_FALSE(a->model->needsPush.get());
    });
}

// The composer's draft: the todo line as typed, then a line in bold.
constexpr std::string_view kSecondLine = "bring the wrench";
// Contains "fixzq", the marker word that the blob listing is searched for later, and is compared
// byte for byte, newline included, once B opens the file.
constexpr std::string_view kFileText = "quote fixzq: 4200 for the leak\n";

TipTapDoc composerDocument(const std::string& todoLine) {
    const JSONArray bold{JSONValue(JSONObject{{"type", JSONValue("bold")}})};
    return TipTapDoc("doc",
                     {TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{TipTapNode("text", todoLine)}),
                      TipTapNode("paragraph", std::nullopt,
                                 std::vector<TipTapNode>{
                                     TipTapNode("text", std::string(kSecondLine), std::nullopt, std::nullopt, bold)})});
}

// Covers the route through the composer, where rich text, plain draft and pending files are
// separate state that one submission must bring together.
TEST(FirstCapture, AComposerCaptureWithAFileReachesTheOtherComputerWhichOpensTheFile) {
    std::optional<fixtures::FakeServiceProcess> service;
    fixtures::FakeAccountSession account;
    fixtures::TempFolder folderA("vevu-e2e-composer-a");
    fixtures::TempFolder folderB("vevu-e2e-composer-b");
    std::unique_ptr<Computer> a;
    std::string noteId;
    const std::vector<std::uint8_t> fileBytes(kFileText.begin(), kFileText.end());

    step("the fake service starts with one account", [&] {
        service.emplace();
        account = service->createAccount("composer@example.test");
        ASSERT_FALSE(account.session.empty());
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    step("computer A launches and makes the vault", [&] {
        a = std::make_unique<Computer>(folderA.path(), service->origin(), account.session);
        a->launch();
        a->run(a->model->createVault(crypto::SecretString(kPassphrase), crypto::SecretString(kPassphrase)));
        ASSERT_TRUE(a->model->dek->has_value());
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    step("computer A submits the formatted draft with a file from the composer", [&] {
        AppModel& model = *a->model;
        const std::string todoLine = "todo: " + std::string(kSentence) + " #" + std::string(kTagName);
        const TipTapDoc rich = composerDocument(todoLine);
        model.setCaptureRich(rich);
        // The plain draft is derived from the rich document so that both describe the same text
        // when the composer is submitted.
        const std::string draft = AppModel::plainText(rich.content);
        // Puts the caret at the end. The text is plain ASCII, so its byte count is also its
        // character count.
        model.updateCaptureDraft(draft, static_cast<std::int64_t>(draft.size()));
        model.addIncomingFiles({IncomingAttachment{.filename = "estimate.txt",
                                                   .mimeType = "text/plain",
                                                   .bytes = fileBytes,
                                                   .transcript = std::nullopt,
                                                   .durationMs = std::nullopt}},
                               {});
        // Fatal because a submission without the pending file would still make a note, and the
        // failure would only surface in the later steps.
        ASSERT_EQ(model.pendingFiles->size(), 1u);
        a->run(model.submitComposer());
        ASSERT_EQ(model.errorMessage.get(), std::nullopt);
        EXPECT_EQ(model.notice.get(), "Vevued.");
        // A successful submission must empty the composer, both the text and the files, or the
        // next one would file them again.
        EXPECT_TRUE(model.captureDraft->empty());
        EXPECT_TRUE(model.pendingFiles->empty());
        ASSERT_FALSE(model.notes->empty());
        // The vault is new and holds nothing else, so the front note is the one just submitted;
        // its id is taken from there for the steps that follow.
        noteId = model.notes->front().id;
        ASSERT_TRUE(holdsCapture(model, noteId));
        EXPECT_FALSE(model.needsPush.get());
    });
    ASSERT_FALSE(::testing::Test::HasFailure());

    step("the file's sealed bytes are in the service's blob store", [&] {
        const JSONValue listed = service->control("GET", "/_fake/blobs/" + account.accountId);
        // Stays null when the reply has no "blobs" member or when it is not an object, which the
        // next check turns into a readable failure.
        const JSONObject* blobs = listed.find("blobs") ? listed.find("blobs")->objectValue() : nullptr;
        ASSERT_NE(blobs, nullptr);
        ASSERT_EQ(blobs->size(), 1u);
        const std::string text = toJSONText(listed);
        // The word occurs in the file's text and in the tag, so one search covers both; "estimate"
        // does the same for the file's name.
        EXPECT_EQ(text.find("fixzq"), std::string::npos);
        EXPECT_EQ(text.find("estimate"), std::string::npos);
    });

    step("computer B unlocks, shows the note, its todo and its file, and opens the file", [&] {
        Computer b(folderB.path(), service->origin(), service->openSession(account.accountId));
        b.launch();
        b.unlock();
        AppModel& model = *b.model;
        ASSERT_EQ(model.errorMessage.get(), std::nullopt);
        EXPECT_TRUE(holdsCapture(model, noteId));
        EXPECT_TRUE(holdsTodoOf(model, noteId));
        EXPECT_TRUE(holdsTag(model));
        EXPECT_EQ(model.attachmentsLabel(noteId), "1 file");
        const Note* note = nullptr;
        for (const Note& shown : model.notes.get()) {
            if (shown.id == noteId) note = &shown;
        }
        ASSERT_NE(note, nullptr);
        // The second line must have become part of the same note, not been dropped or filed
        // separately.
        EXPECT_NE(note->plainText.find(kSecondLine), std::string::npos);
        // The formatting typed on A came along where the parser left the text.
        EXPECT_NE(note->body.toJSONText().find("bold"), std::string::npos);

        const std::vector<AttachmentSummary> files = model.attachmentSummaries(noteId);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files.front().filename, "estimate.txt");
        // The handle is optional: when there is one, the test waits for it, and in either case the
        // drain below runs whatever work is left before the shell's calls are read.
        const std::optional<async::TaskHandle<>> opening = model.openAttachment(files.front().id);
        if (opening) {
            ASSERT_TRUE(b.parts.rt.runUntilDone(*opening, std::chrono::seconds(60)));
        }
        b.parts.rt.drain();
        ASSERT_EQ(model.errorMessage.get(), std::nullopt);
        ASSERT_FALSE(b.parts.shell.calls.empty());
        // The fake shell records its calls as text, and the opening is expected to be the latest
        // one.
        const std::string& opened = b.parts.shell.calls.back();
        ASSERT_EQ(opened.rfind("open file ", 0), 0u) << opened;
        // "open file " is ten characters long, so cutting at 10 leaves the path. The file is read
        // while computer B still runs, and must hold the original bytes.
        std::ifstream in(opened.substr(10), std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(contents, kFileText);
    });
}

}  // namespace first_capture_scenario
}  // namespace vevu
