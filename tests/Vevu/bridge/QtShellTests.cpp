// The shell on Qt: what reaches the desktop's URL handlers, and how a modal
// alert answers.
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Vevu/bridge/QtShell.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace {

// Takes the place of the desktop for one scheme, and keeps what it was given.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const char* scheme) : scheme_(scheme) {
        // Qt calls the handler by the name "take", so that method must stay a slot of this exact
        // name and the class needs Q_OBJECT.
        QDesktopServices::setUrlHandler(scheme_, this, "take");
    }
    // The registration holds for the whole process; ending it here keeps a scheme from staying
    // claimed in later tests.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
    std::vector<QUrl> taken;

public slots:
    // Runs inside QDesktopServices::openUrl, so the address is already in the list when
    // openAddress or openFile returns.
    void take(const QUrl& url) { taken.push_back(url); }

private:
    QString scheme_;
};

class QtShellTest : public fixtures::WidgetTest {
protected:
    // The alert on screen, once the event loop has shown it.
    static QMessageBox* shownAlert() {
        QMessageBox* box = nullptr;
        (void)QTest::qWaitFor([&] {
            // The cast gives null for a modal widget that is no message box. The value of the
            // latest poll is what the caller gets, null included.
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr && box->isVisible();
        });
        return box;
    }

    // Shows an alert and gives the answer once it came.
    std::optional<std::size_t> answerOf(void (*act)(QMessageBox&)) {
        // The callback writes to this local by reference, so the answer has to arrive while this
        // method is still waiting.
        std::optional<std::size_t> answer;
        shell.showAlert({"Couldn't use that sign-in link", "The link has expired.", {"Try Again", "Cancel"}},
                        [&](std::size_t chosen) { answer = chosen; });
        // showAlert has to return before the user answers; an alert that ran its own nested loop
        // would block here, before act could press anything.
        EXPECT_FALSE(answer) << "never inside the call";
        QMessageBox* box = shownAlert();
        // An empty result fails the caller's comparison with an index, instead of act receiving a
        // null box.
        if (box == nullptr) return std::nullopt;
        act(*box);
        (void)QTest::qWaitFor([&] { return answer.has_value(); });
        return answer;
    }

    QtShell shell;
};

TEST_F(QtShellTest, WebMailAndPhoneAddressesLeaveAndNothingElseDoes) {
    UrlCatcher https("https");
    UrlCatcher http("http");
    UrlCatcher mailto("mailto");
    UrlCatcher tel("tel");
    // Claims the app's own scheme, so that a refused vevu address which left all the same would be
    // noticed at the end.
    UrlCatcher other("vevu");
    EXPECT_TRUE(shell.openAddress("https://vevu.example/notes/n-1?x=1"));
    EXPECT_TRUE(shell.openAddress("http://127.0.0.1:43130/"));
    EXPECT_TRUE(shell.openAddress("mailto:ada@example.com"));
    EXPECT_TRUE(shell.openAddress("mailto:?body=Garden%20plan%0D%0ABeans"));
    EXPECT_TRUE(shell.openAddress("tel:+15551234567"));
    EXPECT_FALSE(shell.openAddress("vevu://capture?text=hi"));
    EXPECT_FALSE(shell.openAddress("file:///etc/passwd"));
    EXPECT_FALSE(shell.openAddress("not an address"));
    // The size is asserted before indexing, since an empty list would make the next line read past
    // its end.
    ASSERT_EQ(https.taken.size(), 1u);
    EXPECT_EQ(https.taken[0], QUrl("https://vevu.example/notes/n-1?x=1"));
    EXPECT_EQ(http.taken.size(), 1u);
    ASSERT_EQ(mailto.taken.size(), 2u);
    // Decoding turns %20 into a space and %0D%0A into a line break, which proves the escapes
    // reached the handler undamaged.
    EXPECT_EQ(mailto.taken[1].query(QUrl::FullyDecoded), "body=Garden plan\r\nBeans");
    EXPECT_EQ(tel.taken.size(), 1u);
    EXPECT_TRUE(other.taken.empty());
}

TEST_F(QtShellTest, AFileOpensByItsLocalPath) {
    UrlCatcher files("file");
    // The spaces and the # matter: read as URL text, "#1.pdf" would become a fragment and be lost
    // from the path.
    EXPECT_TRUE(shell.openFile("/tmp/Opened files/a b/Report #1.pdf"));
    ASSERT_EQ(files.taken.size(), 1u);
    EXPECT_EQ(files.taken[0].toLocalFile(), "/tmp/Opened files/a b/Report #1.pdf");
}

TEST_F(QtShellTest, AnAlertAnswersTheButtonClicked) {
    EXPECT_EQ(answerOf([](QMessageBox& box) {
                  // A failed ASSERT leaves only this lambda; answerOf then waits in vain and
                  // returns no answer.
                  ASSERT_EQ(box.buttons().size(), 2);
                  EXPECT_EQ(box.text(), "The link has expired.");
                  EXPECT_EQ(box.textFormat(), Qt::PlainText);
                  EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
                  EXPECT_EQ(box.defaultButton()->text(), "Try Again");
                  // The button is found by its text because a message box may order its buttons by
                  // platform. Cancel is the second label given, hence the answer 1.
                  for (QAbstractButton* button : box.buttons()) {
                      if (button->text() == "Cancel") QTest::mouseClick(button, Qt::LeftButton);
                  }
              }),
              1u);
    // Return presses the default button, "Try Again", which is label 0.
    EXPECT_EQ(answerOf([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }), 0u);
}

TEST_F(QtShellTest, ClosingAnAlertChoosesTheLastButton) {
    // Escape has to give an answer too: with two labels the last index is 1, the same as a click
    // on Cancel.
    EXPECT_EQ(answerOf([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), 1u);
}

TEST_F(QtShellTest, BringingToTheFrontIsTheShellsOnceBound) {
    int brought = 0;
    shell.setBringToFront([&] { ++brought; });
    shell.bringToFront();
    EXPECT_EQ(brought, 1);
    // An empty function unbinds the callback. The call after it must do nothing, so the count
    // stays at 1.
    shell.setBringToFront({});
    EXPECT_NO_FATAL_FAILURE(shell.bringToFront());
    EXPECT_EQ(brought, 1);
}

}  // namespace
}  // namespace vevu

#include "QtShellTests.moc"
