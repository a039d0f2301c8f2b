// The organizer sheets' tests: the screen fixture's open vault with an inbox
// brain, the sheets opened as a presenter opens them, and the vault changed
// as another device changes it.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "Vevu/screens/organizer/OrganizerSheet.hpp"
#include "model/VevuIds.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu::fixtures {

class OrganizerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        inbox_ = seedBrain(Brain::personal(std::string(VevuIds::inboxBrain), "Inbox", "#6B756E", std::nullopt,
                                           std::nullopt, now() - 1000));
    }

    [[nodiscard]] const Brain& inbox() const { return inbox_; }

    // Opens the sheet as a presenter does and lets it settle.
    template <class Sheet>
    Sheet& open(std::unique_ptr<Sheet>& sheet) {
        sheet->open();
        settle();
        return *sheet;
    }

    [[nodiscard]] std::optional<Brain> brainWithId(const std::string& id) const {
        const std::vector<Brain>& brains = model().brains.get();
        const auto found = std::ranges::find(brains, id, &Brain::id);
        return found == brains.end() ? std::nullopt : std::optional(*found);
    }
    [[nodiscard]] std::optional<Tag> tagWithId(const std::string& id) const {
        const std::vector<Tag>& tags = model().tags.get();
        const auto found = std::ranges::find(tags, id, &Tag::id);
        return found == tags.end() ? std::nullopt : std::optional(*found);
    }
    [[nodiscard]] std::optional<Brain> brainNamed(const std::string& name) const {
        const std::vector<Brain>& brains = model().brains.get();
        const auto found = std::ranges::find(brains, name, &Brain::name);
        return found == brains.end() ? std::nullopt : std::optional(*found);
    }
    [[nodiscard]] std::optional<Tag> tagNamed(const std::string& name) const {
        const std::vector<Tag>& tags = model().tags.get();
        const auto found = std::ranges::find(tags, name, &Tag::name);
        return found == tags.end() ? std::nullopt : std::optional(*found);
    }

    // Another device removes the brain or tag; this computer pulls it.
    void dropBrainElsewhere(const std::string& id) {
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        std::erase_if(snapshot.brains.edit(), [&](const Brain& brain) { return brain.id == id; });
        model().remoteSnapshot.set(std::move(snapshot));
        model().loadCatalog();
        settle();
    }
    void dropTagElsewhere(const std::string& id) {
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        std::erase_if(snapshot.tags.edit(), [&](const StoredTag& tag) { return tag.id == id; });
        model().remoteSnapshot.set(std::move(snapshot));
        model().loadCatalog();
        settle();
    }

    // Presses Save and waits for the model's answer: the sheet closes, or
    // shows a failure.
    bool save(OrganizerSheet& sheet) {
        QPushButton* button = sheet.buttons().saveButton();
        if (button == nullptr) {
            ADD_FAILURE() << "the sheet has no save button";
            return false;
        }
        click(button);
        return waitFor([&] { return !sheet.isVisible() || (!sheet.isBusy() && sheet.failure().has_value()); });
    }

    // The picker's entries as shown, "Top level" first.
    [[nodiscard]] static QStringList pickerTexts(const QComboBox& picker) {
        QStringList texts;
        for (int index = 0; index < picker.count(); ++index) texts.append(picker.itemText(index));
        return texts;
    }

    [[nodiscard]] std::string webHost() const { return model().identity->endpoints().webOrigin.host(); }
    [[nodiscard]] QString host() const { return QString::fromStdString(webHost()); }

private:
    Brain inbox_;
};

}  // namespace vevu::fixtures
