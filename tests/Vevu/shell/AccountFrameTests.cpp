// The frame of the account screens: the messages line's rows and their
// order, the wide buttons' width, and titles that wrap.
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/PanelScreen.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "kit/TextLabel.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace account_frame_tests {

// These tests check the building blocks of the account screens without any service: the messages
// line follows three texts of a model, while the wide buttons and the panel screen are measured as
// plain widgets. Sizes are compared with each other or with the column, so the results do not hang
// on a particular font.
TEST(AccountMessages, ShowsEachPresentLineInItsOrderAndNothingForAnEmptyOne) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    QWidget screen;
    auto* messages = new Messages(*model);
    (new QVBoxLayout(&screen))->addWidget(messages);
    EXPECT_TRUE(messages->isHidden());

    // An empty notice counts as none, so it neither adds a row nor shows the line.
    model->setNotice("");
    EXPECT_TRUE(messages->shownTexts().empty());
    EXPECT_TRUE(messages->isHidden());

    // The texts are set in the reverse of the order expected below, which shows that each has a
    // fixed place whatever came last.
    model->setErrorMessage("Wrong passphrase");
    model->mailboxNotice.set("2 captures wait.");
    model->setNotice("Synced.");
    EXPECT_EQ(messages->shownTexts(),
              (std::vector<QString>{QStringLiteral("Synced."), QStringLiteral("2 captures wait."),
                                    QStringLiteral("Wrong passphrase")}));
    EXPECT_FALSE(messages->isHidden());

    // The error is removed with no value and the mailbox notice with an empty string; both must
    // take their row away.
    model->setErrorMessage(std::nullopt);
    model->mailboxNotice.set(std::string());
    EXPECT_EQ(messages->shownTexts(), std::vector<QString>{QStringLiteral("Synced.")});
}

TEST(AccountFrame, WideButtonsOfDifferentTitlesShareTheColumnsWidth) {
    QWidget column;
    column.setFixedWidth(320);
    auto* layout = new QVBoxLayout(&column);
    auto* shortOne = new WideLabel(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), PanelButton::Look::bordered);
    auto* longOne =
        new WideLabel(QStringLiteral("Email me a sign-in link"), std::nullopt, PanelButton::Look::prominent);
    layout->addWidget(shortOne);
    layout->addWidget(longOne);
    column.show();
    // The layout is computed at once, as the widths are read before the event loop runs again.
    layout->activate();
    EXPECT_EQ(shortOne->width(), longOne->width());
    // With side margins of 10, for example, each button would be 320 - 20 = 300 wide.
    EXPECT_EQ(shortOne->width(),
              column.contentsRect().width() - layout->contentsMargins().left() - layout->contentsMargins().right());

    // Without a symbol, no room is kept for one.
    WideLabel plain(QStringLiteral("Copy"), std::nullopt, PanelButton::Look::bordered);
    EXPECT_LT(plain.sizeHint().width(), shortOne->sizeHint().width());
    EXPECT_EQ(plain.symbol(), std::nullopt);
}

TEST(AccountFrame, ALongTitleAndMessageWrapInsteadOfBeingCut) {
    const QString longText =
        QStringLiteral("This is the way back if you forget the vault passphrase, and it goes on for a while longer.");
    PanelScreen screen(longText, longText);
    // At 200 the text needs more lines than at 2000, so the height must grow; text cut to one line
    // would give equal heights.
    const int narrow = screen.contentHeight(200);
    const int wide = screen.contentHeight(2000);
    EXPECT_GT(narrow, wide);
    EXPECT_FALSE(screen.titleLabel().lineLimit().has_value());
    EXPECT_FALSE(screen.messageLabel().lineLimit().has_value());
}

}  // namespace account_frame_tests
}  // namespace vevu
