// A person's page as the window shows it: the stream column's header over
// the person's awaits, each header made with the test's parts so that every
// decrypt of a person's file is counted. A large vault's page opens without
// decrypting a file; another person's page drops the edits typed on the one
// before and closes its open file.
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Vevu/screens/awaits/PersonAwaits.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "Vevu/screens/people/PersonFilesSection.hpp"
#include "Vevu/screens/window/StreamColumn.hpp"
#include "forms/PersonFieldsForm.hpp"
#include "support/TodoFixtures.hpp"
#include "tests/Vevu/screens/people/PersonHeaderTest.hpp"

namespace vevu {
namespace person_page_tests {

class PersonPageTest : public fixtures::PersonHeaderTest {
protected:
    void TearDown() override {
        column_.reset();
        PersonHeaderTest::TearDown();
    }

    // The window on that person's page.
    StreamColumn& showPage(const std::string& personId) {
        model().setWindowSection(WindowSection::of(WindowSection::Kind::person, personId));
        if (!column_) {
            column_ = std::make_unique<StreamColumn>(
                model(), [this] { return CardMoment{.now = now(), .calendar = calendar()}; },
                [this] { return headerParts(); });
            column_->resize(720, 900);
            column_->show();
        }
        settle();
        return *column_;
    }
    // The page's header and awaits; null when the page has none.
    [[nodiscard]] PersonHeader* pageHeader() const { return part<PersonHeader>("PersonHeader"); }
    [[nodiscard]] PersonAwaits* pageAwaits() const { return part<PersonAwaits>("PersonAwaits"); }

    // An active await on that person, waiting since a day before now.
    [[nodiscard]] Todo awaitOn(const std::string& personId, int index) const {
        Todo await = fixtures::openTodoMadeAt(now() - dayMs, "await-page-" + std::to_string(index),
                                              "Reply " + std::to_string(index));
        await.kind = std::string(Todo::awaitKind);
        await.status = TodoStatus::waiting();
        await.waitingSince = now() - dayMs;
        await.personIds = std::vector<std::string>{personId};
        return await;
    }

private:
    static constexpr double dayMs = 24 * 60 * 60'000.0;

    template <class Part>
    [[nodiscard]] Part* part(const char* name) const {
        QWidget* page = column_ ? column_->personHeader() : nullptr;
        return page != nullptr ? dynamic_cast<Part*>(page->findChild<QWidget*>(name)) : nullptr;
    }

    std::unique_ptr<StreamColumn> column_;
};

TEST_F(PersonPageTest, InTheLargeVaultAPersonWithManyFilesAndAwaitsOpensWithoutDecryptingAFile) {
    openLargeVault();
    // Added to the large vault in one go, as another device wrote them; the
    // files sealed with another key, so a decrypt could not even succeed.
    VaultSnapshot vault = model().remoteSnapshot.get();
    const crypto::SymmetricKey& key = *model().dek.get();
    VaultPerson mia = VaultPerson::make({.id = "person-page-mia", .name = "Mia Chen"});
    mia.createdAt = mia.updatedAt = now() - 120'000;
    for (int index = 0; index < 500; ++index) {
        PersonFile file = keptFile("pfile-" + std::to_string(index), "file " + std::to_string(index) + ".pdf",
                                   "application/pdf", "x");
        file.stored = VaultPeople::fileEntry(file, crypto::SymmetricKey::random());
        file.bytes.reset();
        mia.files.push_back(std::move(file));
    }
    fixtures::seeds::addPerson(vault, mia, key);
    for (int index = 0; index < 1000; ++index) fixtures::seeds::addTodo(vault, awaitOn(mia.id, index), key);
    model().remoteSnapshot.set(std::move(vault));
    model().loadCatalog();

    showPage(mia.id);
    PersonHeader* header = pageHeader();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(pageAwaits(), nullptr);
    EXPECT_EQ(header->nameLabel().text(), QStringLiteral("Mia Chen"));
    EXPECT_EQ(header->fileCountLabel().text(), QStringLiteral("500 files"));
    EXPECT_EQ(pageAwaits()->cards().size(), 1000u);
    EXPECT_EQ(pageAwaits()->heading().titleLabel().text(), QStringLiteral("Waiting on Mia"));
    EXPECT_EQ(pageAwaits()->heading().detailLabel().text(), QStringLiteral("1000"));

    click(&header->editButton());
    ASSERT_NE(header->filesSection(), nullptr);
    EXPECT_EQ(header->filesSection()->rowWidgets().size(), 500u);
    EXPECT_EQ(pageAwaits()->cards().size(), 1000u);
    // A decrypt asked for is either still under way or counted.
    EXPECT_EQ(decryptsStarted(), 0);
    EXPECT_FALSE(header->opening());
    EXPECT_FALSE(header->problem());
    EXPECT_FALSE(std::filesystem::exists(openedFiles()));
}

TEST_F(PersonPageTest, AnotherPersonsPageLeavesEditModeDropsTheEditsAndRemovesTheOpenCopy) {
    const VaultPerson ada = seedWithFiles("person-ada", "Ada Lovelace",
                                          {keptFile("pfile-1", "notes.txt", "text/plain", "Remember the engine.")});
    const VaultPerson grace = seedPerson("Grace Hopper");
    showPage(ada.id);
    PersonHeader* adas = pageHeader();
    ASSERT_NE(adas, nullptr);
    click(&adas->editButton());
    adas->fieldsForm()->nameField().selectAll();
    typeInto(&adas->fieldsForm()->nameField(), QStringLiteral("Typed for Ada"));
    ASSERT_EQ(adas->change().name, "Typed for Ada");
    adas->openFile("pfile-1");
    ASSERT_TRUE(waitFor([&] { return adas->previewDialog() != nullptr; }));
    ASSERT_EQ(copyFolders().size(), 1u);

    showPage(grace.id);
    PersonHeader* graces = pageHeader();
    ASSERT_NE(graces, nullptr);
    EXPECT_EQ(graces->personId(), grace.id);
    EXPECT_FALSE(graces->editing());
    EXPECT_EQ(graces->fieldsForm(), nullptr);
    EXPECT_EQ(graces->nameLabel().text(), QStringLiteral("Grace Hopper"));
    EXPECT_EQ(pageAwaits()->personId(), grace.id);
    // Ada's preview closed with her page, and its copy went with it.
    EXPECT_TRUE(copyFolders().empty());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_EQ(dynamic_cast<FilePreview*>(top), nullptr);
    }
    click(&graces->editButton());
    EXPECT_EQ(graces->fieldsForm()->nameField().text(), QStringLiteral("Grace Hopper"));

    // Nothing was written for Ada, and her page opens as stored.
    EXPECT_EQ(modelPerson(ada.id).name, "Ada Lovelace");
    showPage(ada.id);
    ASSERT_NE(pageHeader(), nullptr);
    EXPECT_FALSE(pageHeader()->editing());
    EXPECT_EQ(pageHeader()->nameLabel().text(), QStringLiteral("Ada Lovelace"));
}

}  // namespace person_page_tests
}  // namespace vevu
