// The clipboard on Qt: a secret lands as plain text, marked so that
// clipboard managers keep it out of their history.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "Vevu/bridge/QtClipboard.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace {

class QtClipboardTest : public fixtures::WidgetTest {};

TEST_F(QtClipboardTest, ASecretLandsAsPlainTextWithTheHintThatKeepsItOutOfHistories) {
    QGuiApplication::clipboard()->setText("what was there before");
    QtClipboard clipboard;

    clipboard.putSecretText("vevu://pair?port=47221&token=abc-_123");

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "vevu://pair?port=47221&token=abc-_123");
    EXPECT_TRUE(data->hasFormat("x-kde-passwordManagerHint"));
    EXPECT_EQ(data->data("x-kde-passwordManagerHint").toStdString(), "secret");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "vevu://pair?port=47221&token=abc-_123");
}

}  // namespace
}  // namespace vevu
