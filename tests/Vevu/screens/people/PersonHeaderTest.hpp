// The person page's header tests: the people screens' fixture with a header
// over a person of the model, shown, its seams recording, and decrypted
// copies going to an "Opened files" folder inside a private runtime folder
// of the test's own, each decrypt counted as it starts and as it ends.
#pragma once

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/vault/OpenedFiles.hpp"
#include "Vevu/screens/people/FilePreview.hpp"
#include "Vevu/screens/people/PersonFileCopy.hpp"
#include "Vevu/screens/people/PersonHeader.hpp"
#include "support/FakeFileIntake.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/screens/people/PeopleScreenTest.hpp"

namespace vevu::fixtures {

class PersonHeaderTest : public PeopleScreenTest {
protected:
    void TearDown() override {
        header_.reset();
        PeopleScreenTest::TearDown();
    }

    [[nodiscard]] PersonHeaderParts headerParts() {
        return {.seams = seams(),
                .openedFiles = [this] { return openedfiles::prepare(runtimeFolder_.path()); },
                .writeCopy =
                    [copies = copies_](const PersonFile& file, const crypto::SymmetricKey& key,
                                       const std::filesystem::path& folder) {
                        ++copies->started;
                        std::optional<std::filesystem::path> copy = person_file_copy::write(file, key, folder);
                        if (copy) ++copies->written;
                        ++copies->ended;
                        return copy;
                    }};
    }
    // A header over the model's person of that id, shown.
    PersonHeader& open(const std::string& personId) { return open(modelPerson(personId)); }
    PersonHeader& open(const VaultPerson& person) { return open(person, headerParts()); }
    PersonHeader& open(const VaultPerson& person, PersonHeaderParts parts) {
        header_ = std::make_unique<PersonHeader>(model(), person, std::move(parts));
        header_->resize(640, 900);
        header_->show();
        settle();
        return *header_;
    }
    [[nodiscard]] PersonHeader& header() const { return *header_; }
    void closeHeader() {
        header_.reset();
        settle();
    }

    [[nodiscard]] FakeFileIntake& intake() const { return static_cast<FakeFileIntake&>(*model().fileIntake); }

    // A file kept on a person, its content in memory (sealed when seeded).
    [[nodiscard]] static PersonFile keptFile(std::string id, std::string name, std::string mimeType,
                                             const std::string& content) {
        PersonFile file;
        file.id = std::move(id);
        file.mimeType = std::move(mimeType);
        file.kind = classifyAttachment(file.mimeType, name);
        file.filename = std::move(name);
        file.size = static_cast<std::int64_t>(content.size());
        file.createdAt = mondayMorning - 60'000;
        file.bytes = crypto::Bytes(content.begin(), content.end());
        return file;
    }
    VaultPerson seedWithFiles(std::string id, std::string name, std::vector<PersonFile> files) {
        VaultPerson person = VaultPerson::make({.id = std::move(id), .name = std::move(name)});
        person.files = std::move(files);
        person.createdAt = person.updatedAt = mondayMorning - 120'000;
        return seedPerson(person);
    }

    // The app's "Opened files" folder for this test and the copies' folders
    // in it.
    [[nodiscard]] std::filesystem::path openedFiles() const { return openedfiles::folderIn(runtimeFolder_.path()); }
    [[nodiscard]] std::vector<std::filesystem::path> copyFolders() const {
        std::vector<std::filesystem::path> folders;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(openedFiles(), ignored)) {
            folders.push_back(entry.path());
        }
        std::ranges::sort(folders);
        return folders;
    }
    // The files the headers' workers began to decrypt, and of those the
    // ones whose copy was written, and the workers that have ended.
    [[nodiscard]] int decryptsStarted() const { return copies_->started; }
    [[nodiscard]] int copiesWritten() const { return copies_->written; }
    // Waits until that many workers have ended, whether or not they wrote a
    // copy, and lets the header take what they gave.
    [[nodiscard]] bool waitForWorkers(int ended) {
        const bool done = waitFor([&] { return copies_->ended >= ended; }, std::chrono::seconds(30));
        settle();
        return done;
    }

    // Opens the file and waits for its preview (or its failure).
    void openAndWait(const std::string& fileId) {
        header().openFile(fileId);
        ASSERT_TRUE(waitFor([&] { return !header().opening(); }));
        settle();
    }

private:
    // Shared with the workers, which may outlive the test's members.
    struct Copies {
        std::atomic<int> started = 0;
        std::atomic<int> written = 0;
        std::atomic<int> ended = 0;
    };

    std::shared_ptr<Copies> copies_ = std::make_shared<Copies>();
    TempFolder runtimeFolder_{"vevu-person-header"};
    std::unique_ptr<PersonHeader> header_;
};

}  // namespace vevu::fixtures
