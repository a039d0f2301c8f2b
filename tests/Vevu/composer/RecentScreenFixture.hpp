// The recent list's screen over a model of fakes: thoughts, brains, tags
// and people set straight into the model, files sealed into its snapshot
// with a key, a clock the test moves, and the event loop turned until the
// screen has followed the model.
#pragma once

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/RecentHomeScreen.hpp"
#include "Vevu/composer/RecentList.hpp"
#include "Vevu/composer/ThoughtDetail.hpp"
#include "Vevu/composer/ThoughtDetailText.hpp"
#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "kit/KeyedList.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::fixtures {

class RecentScreenTest : public WidgetTest {
protected:
    // 09:00 on 16 December 2026 in New York.
    static constexpr double nowAtStart = localMs(2026, 12, 16, 9, 0, -5);

    [[nodiscard]] static Note thought(std::string id, std::string title, double createdAt, std::string plainText = "") {
        Note note = blankNote(std::move(id));
        note.title = std::move(title);
        note.plainText = std::move(plainText);
        note.createdAt = createdAt;
        note.updatedAt = createdAt;
        return note;
    }
    [[nodiscard]] static Tag tag(std::string id, std::string name) {
        Tag made;
        made.id = std::move(id);
        made.name = std::move(name);
        return made;
    }

    // The screen, made on first use so that a test sets the model first.
    RecentHomeScreen& screen() {
        if (!screen_) {
            screen_ = std::make_unique<RecentHomeScreen>(*model, [this] { return CardMoment{now, calendar}; });
            screen_->resize(420, 460);
        }
        return *screen_;
    }
    // Turns the event loop until what the screen and its rows asked for
    // has run.
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    [[nodiscard]] std::vector<std::string> rowIds() { return screen().list().rows().keys(); }
    [[nodiscard]] RecentRow& row(const std::string& id) {
        RecentRow* found = screen().list().row(id);
        if (found == nullptr) throw std::runtime_error("no row for " + id);
        return *found;
    }

    // A file of a thought, sealed with the model's key, its bytes inline.
    [[nodiscard]] StoredAttachment file(const std::string& id, const std::string& noteId, const std::string& filename,
                                        const std::string& mimeType, std::optional<std::string> transcript = {},
                                        std::optional<double> durationMs = {}) const {
        const IncomingAttachment clear{filename, mimeType, {1, 2, 3, 4}, std::move(transcript), durationMs};
        StoredAttachment row = Seal::attachment(clear, noteId, key, 1'700'000'000'000);
        row.id = id;
        return row;
    }
    void unlockWith(std::vector<StoredAttachment> rows) {
        VaultSnapshot snapshot;
        snapshot.attachments = RowList<StoredAttachment>(std::move(rows));
        model->remoteSnapshot.set(std::move(snapshot));
        model->dek.set(key);
    }
    [[nodiscard]] FakeAttachmentPlayer& player() { return dynamic_cast<FakeAttachmentPlayer&>(*model->player); }

    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    const crypto::SymmetricKey key = keyOf(7);
    double now = nowAtStart;
    time::Calendar calendar{"America/New_York", 1, "en_US"};

private:
    std::unique_ptr<RecentHomeScreen> screen_;
};

}  // namespace vevu::fixtures
