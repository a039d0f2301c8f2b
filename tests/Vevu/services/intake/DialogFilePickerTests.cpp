// The desktop's open panel: several existing files, "Attach", the title,
// and exactly one answer whether the user picks, cancels or the panel goes.
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "Vevu/services/intake/DialogFilePicker.hpp"
#include "support/TempFolder.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace dialog_file_picker_tests {

using Paths = std::vector<std::filesystem::path>;

struct Answers {
    int count = 0;
    Paths last;
    intake::FilePicker::Chosen recorder() {
        return [this](Paths chosen) {
            ++count;
            last = std::move(chosen);
        };
    }
};

using DialogFilePicker = fixtures::WidgetTest;

TEST_F(DialogFilePicker, ThePanelAsksForExistingFilesToAttach) {
    intake::DialogFilePicker picker;
    Answers answers;
    picker.pick(answers.recorder());
    QFileDialog* dialog = picker.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Files stay sealed with the vevu.");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Attach");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontResolveSymlinks));
    EXPECT_EQ(answers.count, 0);
    dialog->reject();
    EXPECT_EQ(answers.count, 1);
    EXPECT_TRUE(answers.last.empty());
}

TEST_F(DialogFilePicker, AcceptingGivesTheChosenFiles) {
    const fixtures::TempFolder dir;
    std::ofstream(dir / "a.txt") << "a";
    intake::DialogFilePicker picker;
    Answers answers;
    picker.pick(answers.recorder());
    QFileDialog* dialog = picker.dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(QString::fromStdString(dir.path().string()));
    dialog->selectFile(QStringLiteral("a.txt"));
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);  // the Attach button
    EXPECT_EQ(answers.count, 1);
    EXPECT_EQ(answers.last, Paths{dir / "a.txt"});
}

// A picker that goes while its panel is up closes it and answers nothing,
// once: the task waiting for it goes on.
TEST_F(DialogFilePicker, APickerGoneAnswersOnce) {
    Answers answers;
    QPointer<QFileDialog> dialog;
    {
        intake::DialogFilePicker picker;
        picker.pick(answers.recorder());
        dialog = picker.dialog();
    }
    EXPECT_EQ(answers.count, 1);
    EXPECT_TRUE(answers.last.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
}

}  // namespace dialog_file_picker_tests
}  // namespace vevu
