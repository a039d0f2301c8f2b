// The General pane through its real widgets: the tray preference and the
// handler it feeds, the two vault toggles (unset shows on, a switch stores
// through the model, disabled while locked, filed locally with the service
// down) and the sections that come and go with the sign-in.
#include <QCheckBox>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/settings/GeneralSettingsPane.hpp"
#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"
#include "Vevu/shell/account/DeleteAccountButton.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "Vevu/shell/windows/GeneralSettings.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "forms/FormSection.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/TextLabel.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace general_settings_pane_tests {

// Each test builds its own pane over the fixture's model and settings, so the stored preference
// and the vault snapshot are the state that test and pane share. GoogleTest makes a new fixture
// object for every test, so `handed` starts empty each time.
class GeneralSettingsPaneTest : public fixtures::ScreenTest {
protected:
    // A pane telling `handed` of the tray changes.
    std::unique_ptr<GeneralSettingsPane> makePane() {
        // The handler captures the fixture by `this`, so a pane must not outlive it. The tests
        // keep the pane in a local, which goes before the fixture does.
        auto pane = std::make_unique<GeneralSettingsPane>(
            model(), GeneralSettingsPane::Parts{.seams = seams(),
                                                .notifications = nullptr,
                                                .menuBarItemChanged = [this](bool shown) { handed.push_back(shown); }});
        // Several tests ask `isVisible()`, which Qt answers with false for any child of a window
        // that was never shown.
        pane->show();
        settle();
        return pane;
    }
    // The user clicks a toggle's box.
    void flip(SwitchRow& toggle) { click(&toggle.box()); }
    // Looks the snapshot up anew at each call, which is what lets the `waitFor` conditions below
    // see a value written after they began.
    [[nodiscard]] const SnapshotSettings& vaultSettings() const { return model().remoteSnapshot->settings; }

    // The values in the order they were handed on, from every pane `makePane` built in the test,
    // so a test that builds several checks them all at once.
    std::vector<bool> handed;
};

// Each stored value is checked twice: through the static reader and through the toggle of a pane
// built afterwards.
TEST_F(GeneralSettingsPaneTest, TheTrayPreferenceReadsTrueUnlessABooleanSaysOtherwise) {
    struct Case {
        // `nullopt` stands for a key that is absent, not for a stored null.
        std::optional<JSONValue> stored;
        bool shows;
    };
    // Only a real boolean counts. The text "false" and the number 0.0 both show the tray item,
    // since neither is converted to a boolean.
    const std::vector<Case> cases{{std::nullopt, true},    {JSONValue(false), false},
                                  {JSONValue(true), true}, {JSONValue(std::string("false")), true},
                                  {JSONValue(0.0), true},  {JSONValue(JSONArray{}), true}};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        // Without the removal a case with nothing stored would read the value left by the case
        // before it.
        settings().remove("showMenuBarItem");
        if (cases[index].stored) settings().setValue("showMenuBarItem", *cases[index].stored);
        EXPECT_EQ(GeneralSettings::showsMenuBarItem(settings()), cases[index].shows) << "case " << index;
        const auto pane = makePane();
        EXPECT_EQ(pane->trayToggle().isOn(), cases[index].shows) << "case " << index;
    }
    EXPECT_TRUE(handed.empty()) << "the value a pane starts with is not handed on";
}

TEST_F(GeneralSettingsPaneTest, TheTrayToggleStoresAndHandsOnEachLaterChange) {
    const auto pane = makePane();
    ASSERT_TRUE(pane->trayToggle().isOn());
    flip(pane->trayToggle());
    EXPECT_EQ(settings().get<bool>("showMenuBarItem"), false);
    EXPECT_FALSE(pane->trayToggle().isOn());
    EXPECT_EQ(handed, std::vector<bool>{false});

    // A write made elsewhere moves the toggle and is handed on too, once.
    writeSetting("showMenuBarItem", JSONValue(true));
    EXPECT_TRUE(pane->trayToggle().isOn());
    EXPECT_EQ(handed, (std::vector<bool>{false, true}));
    // The toggle already shows true here, so this second write of true leaves `handed` at the two
    // entries false and true.
    writeSetting("showMenuBarItem", JSONValue(true));
    EXPECT_EQ(handed.size(), 2U) << "no change, nothing handed on";
}

TEST_F(GeneralSettingsPaneTest, WithoutAHandlerTheChangeGoesToTheWindowManager) {
    // No manager: the switch still stores.
    {
        // This pane lives in its own scope and is gone before the manager is made. The false it
        // stores stays behind, which is why the second pane below starts switched off.
        GeneralSettingsPane pane(model(), {.seams = seams(), .notifications = nullptr, .menuBarItemChanged = {}});
        pane.show();
        flip(pane.trayToggle());
        EXPECT_EQ(settings().get<bool>("showMenuBarItem"), false);
    }
    VevuWindows windows(model());
    std::vector<bool> told;
    GeneralSettingsPane pane(model(), {.seams = seams(), .notifications = nullptr, .menuBarItemChanged = {}});
    pane.show();
    settle();
    ASSERT_FALSE(pane.trayToggle().isOn());
    flip(pane.trayToggle());  // on, before the handler is installed
    // Installed between two flips on purpose. The first flip, to on, found no handler and must not
    // be replayed; the second, to off, must reach the one installed since the pane was built. So
    // `told` holds exactly one false.
    windows.onMenuBarItemChange = [&](bool shown) { told.push_back(shown); };
    flip(pane.trayToggle());
    EXPECT_EQ(told, std::vector<bool>{false});
}

TEST_F(GeneralSettingsPaneTest, TheNotesAreReadAfterTheirToggles) {
    const auto pane = makePane();
    EXPECT_EQ(pane->trayToggle().box().text(), "Show Vevu in the system tray");
    EXPECT_EQ(pane->trayToggle().box().accessibleName(), "Show Vevu in the system tray");
    EXPECT_EQ(pane->trayToggle().box().accessibleDescription(),
              "When it's off, Ctrl+Alt+Space opens this window instead of the panel.");
    EXPECT_EQ(pane->doneAnimationToggle().box().accessibleName(), "Done animation");
    EXPECT_EQ(pane->autoArchiveToggle().box().accessibleName(), "Auto-archive finished thoughts");
    // The host is taken from the model's own endpoints, so the expected text follows whatever
    // address the fixture runs with.
    EXPECT_EQ(pane->autoArchiveToggle().box().accessibleDescription(),
              GeneralSettingsPane::webNote(model().identity->endpoints().webOrigin.host()));
    EXPECT_TRUE(GeneralSettingsPane::webNote("vevu.example").endsWith("Settings on vevu.example."));
    EXPECT_EQ(pane->width(), 460);
    // A child's geometry is in its parent's coordinates, so only direct children can be compared
    // with the pane's width.
    for (QWidget* child : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_LE(child->geometry().right(), 460) << child->metaObject()->className() << " fits the pane";
    }
}

TEST_F(GeneralSettingsPaneTest, SignedInTheRemindersAndAccountSectionsFollowInOrderWithTheirTexts) {
    const auto pane = makePane();
    ASSERT_NE(pane->reminderSection(), nullptr);
    ASSERT_NE(pane->accountSection(), nullptr);
    // Gives an empty text when the form or its header is absent, so the comparison fails with a
    // message instead of dereferencing null.
    const auto headerOf = [](QWidget& section) {
        const FormSection* form = section.findChild<FormSection*>();
        return form != nullptr && form->header() != nullptr ? form->header()->text() : QString();
    };
    EXPECT_EQ(headerOf(*pane->reminderSection()), "Reminders");
    EXPECT_EQ(headerOf(*pane->accountSection()), "Account");
    // The toggle's own `y()` would be relative to its parent widget, so its origin is mapped into
    // the pane first.
    EXPECT_LT(pane->trayToggle().mapTo(pane.get(), QPoint()).y(), pane->reminderSection()->y());
    EXPECT_LT(pane->reminderSection()->y(), pane->accountSection()->y());

    const QString accountNote = "Deletes your Vevu account on every device, not just this computer.";
    const auto* deleteAccount = pane->accountSection()->findChild<DeleteAccountButton*>();
    ASSERT_NE(deleteAccount, nullptr);
    EXPECT_EQ(deleteAccount->button().accessibleDescription(), accountNote) << "read after the button";
    // The text must belong to a label that is also visible; a hidden label carrying the same note
    // does not count.
    bool noteShown = false;
    for (const TextLabel* label : pane->accountSection()->findChildren<TextLabel*>()) {
        noteShown = noteShown || (label->text() == accountNote && label->isVisible());
    }
    EXPECT_TRUE(noteShown);
}

TEST_F(GeneralSettingsPaneTest, UnsetVaultTogglesShowOnAndASwitchStoresThroughTheModel) {
    // The test rests on both settings being unset. Had either been stored, the toggles showing on
    // would say nothing about the default.
    ASSERT_FALSE(vaultSettings().doneAnimation.has_value());
    ASSERT_FALSE(vaultSettings().autoArchiveDoneThoughts.has_value());
    const auto pane = makePane();
    EXPECT_TRUE(pane->doneAnimationToggle().isOn());
    EXPECT_TRUE(pane->autoArchiveToggle().isOn());

    flip(pane->doneAnimationToggle());
    EXPECT_FALSE(pane->doneAnimationToggle().isOn());
    // An empty optional does not equal false, so this wait cannot pass on the unset value; it ends
    // only once false is really stored.
    ASSERT_TRUE(waitFor([&] { return vaultSettings().doneAnimation == false; }));
    // Switching back stores true: a stored false is not the same as unset.
    flip(pane->doneAnimationToggle());
    ASSERT_TRUE(waitFor([&] { return vaultSettings().doneAnimation == true; }));
    settle();
    EXPECT_TRUE(pane->doneAnimationToggle().isOn());

    flip(pane->autoArchiveToggle());
    ASSERT_TRUE(waitFor([&] { return vaultSettings().autoArchiveDoneThoughts == false; }));
    settle();
    EXPECT_FALSE(pane->autoArchiveToggle().isOn());
    EXPECT_EQ(vaultSettings().doneAnimation, true) << "each toggle writes its own key";
}

TEST_F(GeneralSettingsPaneTest, AVaultChangeFromAnotherDeviceMovesTheToggle) {
    const auto pane = makePane();
    // Works on a copy and sets the snapshot whole, so the toggle has to follow the model without
    // having been clicked. `doneAnimation` stays unset in the copy, hence the other toggle still
    // shows on.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    snapshot.settings.autoArchiveDoneThoughts = false;
    model().remoteSnapshot.set(snapshot);
    settle();
    EXPECT_FALSE(pane->autoArchiveToggle().isOn());
    EXPECT_TRUE(pane->doneAnimationToggle().isOn());
}

TEST_F(GeneralSettingsPaneTest, LockedTheVaultTogglesAreDisabledAndTheTrayToggleStillWorks) {
    const auto pane = makePane();
    // Locked after the pane was built, so the toggles must react to the change and not just read
    // the state at construction.
    model().lockVault();
    settle();
    EXPECT_FALSE(pane->doneAnimationToggle().box().isEnabled());
    EXPECT_FALSE(pane->autoArchiveToggle().box().isEnabled());
    EXPECT_TRUE(pane->doneAnimationToggle().isVisible()) << "shown, not hidden";
    // The click meets a disabled box, so the toggle has to stay on.
    flip(pane->doneAnimationToggle());
    settle();
    EXPECT_TRUE(pane->doneAnimationToggle().isOn());

    // The tray preference is kept in the settings, not in the vault, so the lock does not touch
    // it.
    ASSERT_TRUE(pane->trayToggle().box().isEnabled());
    flip(pane->trayToggle());
    EXPECT_EQ(settings().get<bool>("showMenuBarItem"), false);
    EXPECT_EQ(handed, std::vector<bool>{false});
}

TEST_F(GeneralSettingsPaneTest, WithTheServiceDownASwitchIsStillFiledLocally) {
    const auto pane = makePane();
    const std::vector<fixtures::CapturedRequest> earlier = fake().requests();
    // Marks where the request log stood, so that requests made before the flip are not taken for
    // the push.
    const std::uint64_t after = earlier.empty() ? 0 : earlier.back().sequence;
    // The returned id is matched against each later request's `switchId`, which proves that the
    // push met this 503.
    const std::uint64_t refusing = fake().addSwitch(fixtures::FakeSwitchPlan("/").status(503).count(100));
    flip(pane->doneAnimationToggle());
    ASSERT_TRUE(waitFor([&] { return vaultSettings().doneAnimation == false; }));
    settle();
    EXPECT_FALSE(pane->doneAnimationToggle().isOn());

    // The push was tried and refused; the vault on this computer has it.
    EXPECT_TRUE(waitFor([&] {
        for (const fixtures::CapturedRequest& request : fake().requests(after)) {
            if (request.switchId == refusing) return true;
        }
        return false;
    }));
    const fixtures::MemoryVaultRecords& records = fixtures::AppModelParts::vaultRecords(model());
    // Both levels are checked before the snapshot is dereferenced below.
    ASSERT_TRUE(records.stored && records.stored->snapshot);
    EXPECT_EQ(records.stored->snapshot->settings.doneAnimation, false);
    fake().clearSwitches();
}

TEST_F(GeneralSettingsPaneTest, TheReminderAndAccountSectionsFollowTheSignIn) {
    const auto pane = makePane();
    ASSERT_NE(pane->reminderSection(), nullptr);
    ASSERT_NE(pane->accountSection(), nullptr);
    EXPECT_NE(pane->findChild<DeleteAccountButton*>(), nullptr);

    // Changed under a living pane. The accessors are asked again after each change, because a
    // section pointer taken earlier may no longer be valid.
    model().signedIn.set(false);
    settle();
    EXPECT_EQ(pane->reminderSection(), nullptr);
    EXPECT_EQ(pane->accountSection(), nullptr);
    EXPECT_TRUE(pane->trayToggle().isVisible()) << "only the first section";

    model().signedIn.set(true);
    settle();
    EXPECT_NE(pane->reminderSection(), nullptr);
    EXPECT_NE(pane->accountSection(), nullptr);
}

TEST_F(GeneralSettingsPaneTest, SignedOutThePaneOpensWithTheFirstSectionOnly) {
    // Set before the pane exists, so this covers what the constructor builds, where the test above
    // covers later changes.
    model().signedIn.set(false);
    const auto pane = makePane();
    EXPECT_EQ(pane->reminderSection(), nullptr);
    EXPECT_EQ(pane->accountSection(), nullptr);
    // The search goes through the whole widget tree, so a section merely hidden would still be
    // found.
    EXPECT_EQ(pane->findChild<DeleteAccountButton*>(), nullptr);
}

}  // namespace general_settings_pane_tests
}  // namespace vevu
