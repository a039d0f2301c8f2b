// The main window's screens over a model of fakes: thoughts, brains, tags,
// people and shared brains set straight into the model, a pinned card clock
// and calendar, and the event loop turned until the screens have followed.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "kit/CardClock.hpp"
#include "kit/TextLabel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::fixtures {

class WindowScreenTest : public WidgetTest {
protected:
    // 09:00 on 16 December 2026 in New York.
    static constexpr double nowAtStart = localMs(2026, 12, 16, 9, 0, -5);
    using Kind = WindowSection::Kind;

    [[nodiscard]] static Note thought(std::string id, std::string title, std::string brainId = "brain-inbox",
                                      double createdAt = nowAtStart - 60'000) {
        Note note = blankNote(std::move(id));
        note.title = std::move(title);
        note.brainId = std::move(brainId);
        note.createdAt = createdAt;
        note.updatedAt = createdAt;
        return note;
    }
    [[nodiscard]] static Brain brain(std::string id, std::string name, std::optional<std::string> sharedId = {}) {
        Brain made;
        made.id = std::move(id);
        made.name = std::move(name);
        made.sharedId = std::move(sharedId);
        return made;
    }
    [[nodiscard]] static Tag tag(std::string id, std::string name) {
        Tag made;
        made.id = std::move(id);
        made.name = std::move(name);
        return made;
    }
    [[nodiscard]] static VaultPerson person(std::string id, std::string name) {
        VaultPerson made;
        made.id = std::move(id);
        made.name = std::move(name);
        return made;
    }
    [[nodiscard]] static SharedBrainContents shared(std::string id, std::string name, std::vector<Note> notes = {}) {
        SharedBrainContents contents;
        contents.id = std::move(id);
        contents.name = std::move(name);
        contents.color = "#3366CC";
        contents.notes = std::move(notes);
        return contents;
    }
    [[nodiscard]] static WindowSection section(Kind kind, std::string id = {}) {
        return WindowSection::of(kind, std::move(id));
    }

    [[nodiscard]] CardClock clock() {
        return [this] { return CardMoment{now, calendar}; };
    }
    // Turns the event loop until what the screens asked for has run.
    static void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    // The texts of the visible labels under a widget, in tree order.
    [[nodiscard]] static std::vector<std::string> shownTexts(const QWidget& root) {
        std::vector<std::string> texts;
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            const auto* label = dynamic_cast<TextLabel*>(widget);
            if (label != nullptr && label->isVisibleTo(&root) && !label->text().isEmpty()) {
                texts.push_back(label->text().toStdString());
            }
        }
        return texts;
    }

    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    double now = nowAtStart;
    time::Calendar calendar{"America/New_York", 1, "en_US"};
};

}  // namespace vevu::fixtures
