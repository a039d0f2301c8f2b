// The window sidebar over a model of fakes: catalog records set straight
// into the model, the fake clock at 09:00 on 16 December 2026 in New York,
// and the event loop and the model's executor turned until the sidebar has
// followed the model.
#pragma once

#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/sidebar/SharedInviteRow.hpp"
#include "Vevu/shell/sidebar/SidebarGroupHeader.hpp"
#include "Vevu/shell/sidebar/SidebarItemRow.hpp"
#include "Vevu/shell/sidebar/SidebarList.hpp"
#include "Vevu/shell/sidebar/WindowSidebar.hpp"
#include "support/AppModelFixture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::fixtures {

// Turns Qt's event loop and the model's executor until both are idle.
inline void settleModel(ModelRuntime& rt) {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::processEvents();
        rt.drain();
    }
}

[[nodiscard]] inline Note noteIn(std::string id, std::string brainId, std::vector<std::string> tagIds = {},
                                 std::vector<std::string> personIds = {}) {
    Note note = blankNote(std::move(id));
    note.brainId = std::move(brainId);
    note.tagIds = std::move(tagIds);
    note.personIds = std::move(personIds);
    return note;
}

// The texts of a menu's items, separators as "-".
[[nodiscard]] inline std::vector<std::string> menuTexts(const QMenu& menu) {
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

[[nodiscard]] inline QAction* menuItem(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    throw std::runtime_error("no menu item " + text.toStdString());
}

class SidebarTest : public WidgetTest {
protected:
    static constexpr double nowAtStart = AppModelParts::startMs;

    void SetUp() override {
        WidgetTest::SetUp();
        parts.rt.clock.setWallMillis(nowAtStart);
    }

    // The sidebar, made on first use so that a test sets the model first.
    WindowSidebar& sidebar() {
        if (!sidebar_) {
            sidebar_ = std::make_unique<WindowSidebar>(*model);
            sidebar_->resize(260, 900);
            sidebar_->show();
            settle();
        }
        return *sidebar_;
    }
    void settle() { settleModel(parts.rt); }

    [[nodiscard]] std::vector<std::string> rowKeys() {
        std::vector<std::string> keys;
        for (const SidebarRow& row : sidebar().list().rows()) keys.push_back(row.key);
        return keys;
    }
    [[nodiscard]] const SidebarRow& rowOf(const std::string& key) {
        for (const SidebarRow& row : sidebar().list().rows()) {
            if (row.key == key) return row;
        }
        throw std::runtime_error("no row " + key);
    }
    template <class Widget>
    [[nodiscard]] Widget& widgetOf(const std::string& key) {
        auto* widget = dynamic_cast<Widget*>(sidebar().list().widgetFor(key));
        if (widget == nullptr) throw std::runtime_error("no widget for " + key);
        return *widget;
    }
    [[nodiscard]] SidebarItemRow& item(const std::string& key) { return widgetOf<SidebarItemRow>(key); }
    [[nodiscard]] SidebarGroupHeader& header(const std::string& key) {
        return widgetOf<SidebarGroupHeader>("header:" + key);
    }
    [[nodiscard]] SharedInviteRow& invite(const std::string& brainId) {
        return widgetOf<SharedInviteRow>("invite:" + brainId);
    }

    void unlock() { model->dek.set(crypto::SymmetricKey::random()); }

    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

private:
    std::unique_ptr<WindowSidebar> sidebar_;
};

}  // namespace vevu::fixtures
