// The brains and tags pane's tests: the organizer's open vault with the pane
// shown over it, and its rows, menus and sheets reached as a user reaches
// them.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>
#include <string>

#include "OrganizerFixture.hpp"
#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/organizer/OrganizerRowButton.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "kit/LazyCardList.hpp"

namespace vevu::fixtures {

class PaneTest : public OrganizerTest {
protected:
    void TearDown() override {
        pane_.reset();
        OrganizerTest::TearDown();
    }

    BrainsAndTagsPane& showPane() {
        pane_ = std::make_unique<BrainsAndTagsPane>(model(), seams());
        pane_->show();
        settle();
        return *pane_;
    }
    [[nodiscard]] BrainsAndTagsPane& pane() const { return *pane_; }

    // The row showing the brain or tag; null while it has none.
    [[nodiscard]] OrganizerRowButton* rowOf(const Brain& brain) const { return rowWithKey("brain:" + brain.id); }
    [[nodiscard]] OrganizerRowButton* rowOf(const Tag& tag) const { return rowWithKey("tag:" + tag.id); }
    [[nodiscard]] OrganizerRowButton* rowWithKey(const std::string& key) const {
        pane_->list().scrollToRow(key);
        return dynamic_cast<OrganizerRowButton*>(pane_->list().widgetFor(key));
    }
    [[nodiscard]] QWidget* newButton(const char* key) const {
        pane_->list().scrollToRow(key);
        return pane_->list().widgetFor(key);
    }

    // The row's menu, opened with a right click.
    template <class Item>
    QMenu* menuOf(const Item& item) {
        OrganizerRowButton* row = rowOf(item);
        if (row == nullptr) {
            ADD_FAILURE() << "no row for " << item.id;
            return nullptr;
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, row->rect().center(), row->mapToGlobal(row->rect().center()));
        QApplication::sendEvent(row, &event);
        settle();
        return pane_->openMenu();
    }

    // Waits until the vault writes started so far have ended.
    bool drainWrites() {
        auto drained = std::make_shared<bool>(false);
        auto drain = [this, drained]() -> async::Task<> {
            auto nothing = []() -> async::Task<bool> { co_return true; };
            const bool ran = co_await model().serialVaultWrite<bool>(nothing);
            *drained = ran;
        };
        (void)async::spawn(model().runtime(), drain);
        return waitFor([&] { return *drained; });
    }

    [[nodiscard]] static QString accessibleText(QWidget& widget, QAccessible::Text kind) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
        return face == nullptr ? QString() : face->text(kind);
    }

private:
    std::unique_ptr<BrainsAndTagsPane> pane_;
};

}  // namespace vevu::fixtures
