// The shared locked notice and empty state, and the screens' default seams
// reaching the model's ports, the clipboard, the desktop's programs and the
// reduce-motion flag.
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/TextLabel.hpp"
#include "support/FakeFileIntake.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace {

// Checks the locked notice and the empty state as widgets, then the two sets of ScreenSeams that
// screens can be given. The default seams are called one by one and their effects are read back
// from the fake shell, the fake file intake, the clipboard and the motion flag. The recording
// seams are called the same way, but their calls must land in recorded() and leave the model's
// shell untouched. The answers of the fakes are set before the calls that use them.
class NoticesAndSeamsTest : public fixtures::ScreenTest {};

TEST_F(NoticesAndSeamsTest, TheLockedNoticeSaysVevuIsLockedWithTheLockAndTheScreensSentence) {
    LockedNotice notice(QStringLiteral("Unlock Vevu to edit your todo templates."));
    EXPECT_EQ(notice.icon(), QStringLiteral("lock"));
    EXPECT_EQ(notice.titleLabel().text(), QStringLiteral("Vevu is locked"));
    EXPECT_EQ(notice.descriptionLabel().text(), QStringLiteral("Unlock Vevu to edit your todo templates."));
    const fixtures::AccessibleReading title = readingOf(notice.titleLabel());
    EXPECT_EQ(title.role, QAccessible::Heading);
    EXPECT_EQ(title.name, QStringLiteral("Vevu is locked"));
    // The icon is decoration: a reader hears the title and the sentence only.
    ASSERT_TRUE(fixtures::showAndWait(notice));
    // Collects the accessible names of the notice's descendants, skipping unnamed and invisible
    // ones. The notice has to be shown first, since hidden widgets report themselves as invisible
    // and the list would come out empty. The comparison below also fixes the order, title before
    // sentence.
    const QStringList heard = [&] {
        QStringList names;
        for (QWidget* child : notice.findChildren<QWidget*>()) {
            const QAccessibleInterface* node = QAccessible::queryAccessibleInterface(child);
            if (node != nullptr && !node->text(QAccessible::Name).isEmpty() && !node->state().invisible) {
                names.append(node->text(QAccessible::Name));
            }
        }
        return names;
    }();
    EXPECT_EQ(heard, QStringList({QStringLiteral("Vevu is locked"),
                                  QStringLiteral("Unlock Vevu to edit your todo templates.")}));
}

TEST_F(NoticesAndSeamsTest, AnEmptyStateRedrawsInPlaceAndChangesItsIconOnlyWhenAskedForAnother) {
    EmptyStateView view(QStringLiteral("checklist"), QStringLiteral("No templates yet"),
                        QStringLiteral("Name one above."));
    // The address is kept to show that a later show() call updates the existing label instead of
    // building a new one.
    const HeadingLabel* title = &view.titleLabel();
    view.show(QStringLiteral("checklist"), QStringLiteral("No templates yet"), QStringLiteral("Name one."));
    EXPECT_EQ(&view.titleLabel(), title);
    EXPECT_EQ(view.descriptionLabel().text(), QStringLiteral("Name one."));
    view.show(QStringLiteral("checkmark.circle"), QStringLiteral("This todo is gone"),
              QStringLiteral("It may have been deleted on another device."));
    EXPECT_EQ(view.icon(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(view.titleLabel().text(), QStringLiteral("This todo is gone"));
}

TEST_F(NoticesAndSeamsTest, DefaultSeamsReachTheModelsPortsTheClipboardAndTheDesktop) {
    const ScreenSeams seams = defaultScreenSeams(model());

    EXPECT_TRUE(seams.openAddress("https://example.com/settings/brains"));
    EXPECT_TRUE(seams.openFile("/tmp/notes.pdf"));
    // The fake shell still records a call it refuses, so the list below holds three entries
    // although the last one returned false.
    shell().opens = false;
    EXPECT_FALSE(seams.openAddress("https://example.com/"));
    EXPECT_EQ(shell().calls, std::vector<std::string>({"open https://example.com/settings/brains",
                                                       "open file /tmp/notes.pdf", "open https://example.com/"}));

    // Casting to a reference throws if the model holds another kind of intake, so the test stops
    // here instead of going on with the wrong object.
    auto& intake = dynamic_cast<fixtures::FakeFileIntake&>(*model().fileIntake);
    intake.chosen = {"/tmp/a.txt", "/tmp/b.png"};
    // pickFiles returns work that has yet to run; the runtime runs it to its end and hands back
    // the chosen paths.
    EXPECT_EQ(runtime().run(seams.pickFiles()), intake.chosen);

    seams.copyText(QStringLiteral("vevu://pair?token=x"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vevu://pair?token=x"));

    // This starts a real program: true exits at once and ignores its arguments. The path on the
    // next line does not exist, so that launch has to report failure.
    EXPECT_TRUE(seams.launchProgram(QStringLiteral("true"), {QStringLiteral("--ignored")}));
    EXPECT_FALSE(seams.launchProgram(QStringLiteral("/nonexistent/vevu-settings-program"), {}));

    // The seams were made before the flag changes, so they must read it on each call. The flag is
    // static and outlives the test, which ends with it off.
    ReduceMotion::setOn(true);
    EXPECT_TRUE(seams.reduceMotion());
    ReduceMotion::setOn(false);
    EXPECT_FALSE(seams.reduceMotion());
}

TEST_F(NoticesAndSeamsTest, RecordingSeamsRecordEachCallAndAnswerAsTold) {
    // The this-> is needed because the new local has the same name and would otherwise hide the
    // fixture's method in its own initializer.
    const ScreenSeams seams = this->seams();
    recorded().opens = false;
    recorded().picked = {"/tmp/c.txt"};
    EXPECT_FALSE(seams.openAddress("https://example.com/"));
    EXPECT_EQ(runtime().run(seams.pickFiles()), std::vector<std::filesystem::path>({"/tmp/c.txt"}));
    seams.copyText(QStringLiteral("copied"));
    // Turning opens off makes openAddress answer false, but launching still answers true.
    EXPECT_TRUE(seams.launchProgram(QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}));
    EXPECT_EQ(recorded().openedAddresses, std::vector<std::string>({"https://example.com/"}));
    EXPECT_EQ(recorded().picks, 1);
    EXPECT_EQ(recorded().copied, std::vector<QString>({QStringLiteral("copied")}));
    EXPECT_EQ(recorded().launched.size(), 1U);
    EXPECT_EQ(recorded().launched.front().arguments, QStringList({QStringLiteral("notifications")}));
    // The shell of the model was not asked.
    EXPECT_TRUE(shell().calls.empty());
}

}  // namespace
}  // namespace vevu
