// The recovery kit screen over a model whose clipboard is the desktop's:
// the copy replaces what the clipboard held by the code, marked as a secret
// for clipboard managers, and turns the button into "Copied"; without a kit
// nothing moves; confirming without copying drops the kit and saves.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Vevu/bridge/QtClipboard.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/RecoveryKitScreen.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace account_recovery_kit_tests {

const std::string code = "VEVU-7K2M-Q9XD-4HTR-PL3W-8NCE-ZA6F";

class AccountRecoveryKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppServices services = parts.services();
        services.clipboard = std::make_unique<QtClipboard>();
        model = std::make_unique<AppModel>(std::move(services));
        QGuiApplication::clipboard()->setText(QStringLiteral("what was there"));
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model;
};

TEST_F(AccountRecoveryKitTest, CopyPutsTheShownCodeOnTheClipboardAsASecret) {
    model->setRecoveryKit(code);
    RecoveryKitScreen screen(*model);
    EXPECT_EQ(screen.codeLabel().text().toStdString(), code);
    EXPECT_EQ(screen.copyButton().title(), "Copy");
    EXPECT_EQ(screen.copyButton().symbol(), QStringLiteral("doc.on.doc"));

    QTest::mouseClick(&screen.copyButton(), Qt::LeftButton);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), code);
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_EQ(screen.copyButton().title(), "Copied");
    EXPECT_EQ(screen.copyButton().symbol(), QStringLiteral("checkmark"));

    // Copying again after the clipboard changed puts the code back.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    QTest::mouseClick(&screen.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), code);
    EXPECT_EQ(screen.copyButton().title(), "Copied");
}

TEST_F(AccountRecoveryKitTest, WithoutAKitCopyLeavesTheClipboardAndTheButtonAlone) {
    for (const std::optional<std::string>& kit : {std::optional<std::string>(), std::optional<std::string>("")}) {
        model->setRecoveryKit(kit);
        RecoveryKitScreen screen(*model);
        EXPECT_TRUE(screen.codeLabel().text().isEmpty());
        QTest::mouseClick(&screen.copyButton(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what was there"));
        EXPECT_EQ(screen.copyButton().title(), "Copy");
        EXPECT_FALSE(screen.copied());
    }
}

TEST_F(AccountRecoveryKitTest, ConfirmingWithoutCopyingDropsTheKitAndSavesTheVault) {
    model->setRecoveryKit(code);
    RecoveryKitScreen screen(*model);
    const std::size_t savesBefore = fixtures::AppModelParts::vaultRecords(*model).saved.size();
    QTest::mouseClick(&screen.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(model->recoveryKit.get(), std::nullopt);
    EXPECT_TRUE(model->recoveryAcknowledged.get());
    const fixtures::MemoryVaultRecords& saved = fixtures::AppModelParts::vaultRecords(*model);
    ASSERT_EQ(saved.saved.size(), savesBefore + 1);
    EXPECT_TRUE(saved.saved.back().recoveryAcknowledged);
    // The code left the screen with the model's kit.
    EXPECT_TRUE(screen.codeLabel().text().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what was there"));
}

}  // namespace account_recovery_kit_tests
}  // namespace vevu
