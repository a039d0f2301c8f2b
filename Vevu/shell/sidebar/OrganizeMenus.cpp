/*
 * Fills a caller's menu for one brain or tag, as things stand at that moment. An item with a
 * shared id gets a single entry that opens the sharing page, and the filling stops there. For the
 * others, the entries hand a sheet or a removal to the request callbacks, while Make Default
 * starts a task on the model. The entries keep copies of the item and the callbacks but a
 * reference to the model, which must outlive the menu.
 */
#include "Vevu/shell/sidebar/OrganizeMenus.hpp"

#include <QAction>
#include <QMenu>

#include "Vevu/model/AppModel.hpp"
#include "identity/WebSettings.hpp"
#include "kit/PlainText.hpp"
#include "model/VevuIds.hpp"
#include "planning/Nesting.hpp"

namespace vevu {
namespace {

// An item's child stays within the three levels of the tree.
[[nodiscard]] bool mayNestInside(std::size_t depth) { return depth + 1 <= 2; }

[[nodiscard]] QString webHost(const AppModel& model) {
    return QString::fromStdString(model.identity->endpoints().webOrigin.host());
}

void openSharingPage(AppModel& model, const OrganizeRequests& requests) {
    const url::Url page = WebSettings(WebSettings::brains).url(model.identity->endpoints().webOrigin);
    // A handler that is set takes the place of the shell, whatever it returns. With neither,
    // nothing opens.
    if (requests.openAddress) {
        (void)requests.openAddress(page.text());
        return;
    }
    if (model.shell != nullptr) model.shell->openAddress(page.text());
}

QAction* addItem(QMenu& menu, const QString& title, std::function<void()> action) {
    QAction* item = menu.addAction(mnemonicSafe(title));
    // The menu is the connection's context, so the action cannot run once the menu is gone.
    QObject::connect(item, &QAction::triggered, &menu, [action = std::move(action)] { action(); });
    return item;
}

[[nodiscard]] std::string inboxIdOf(const AppModel& model) {
    // Settings that name no inbox fall back to the built-in id.
    const auto& inbox = model.remoteSnapshot->settings.inboxBrainId;
    return inbox ? *inbox : std::string(VevuIds::inboxBrain);
}

}  // namespace

void fillBrainMenu(QMenu& menu, AppModel& model, const Brain& brain, const OrganizeRequests& requests) {
    if (brain.sharedId) {
        addItem(menu, QStringLiteral("Sharing on ") + webHost(model),
                [&model, requests] { openSharingPage(model, requests); });
        return;
    }
    addItem(menu, QStringLiteral("Edit Brain…"), [requests, brain] { requests.edit(OrganizeSheet::editing(brain)); });
    // A brain at depth 1 passes, as 1 + 1 is 2; one at depth 2 does not, and its menu leaves the
    // entry out rather than disabling it.
    if (mayNestInside(Nesting::Forest(model.brains.get()).depth(brain.id))) {
        addItem(menu, QStringLiteral("New Brain Inside…"),
                [requests, id = brain.id] { requests.edit(OrganizeSheet::newBrain(id)); });
    }
    QAction* makeDefault = addItem(menu, QStringLiteral("Make Default"), [&model, id = brain.id] {
        async::spawn(model.runtime(), model.setDefaultBrain(id));
    });
    // The current default keeps the entry, disabled.
    makeDefault->setEnabled(brain.id != model.defaultBrainId());
    if (brain.id == inboxIdOf(model)) return;
    menu.addSeparator();
    addItem(menu, QStringLiteral("Remove Brain…"), [requests, brain] { requests.remove(OrganizeRemoval(brain)); });
}

void fillTagMenu(QMenu& menu, AppModel& model, const Tag& tag, const OrganizeRequests& requests) {
    if (tag.sharedId) {
        addItem(menu, QStringLiteral("Edit on ") + webHost(model),
                [&model, requests] { openSharingPage(model, requests); });
        return;
    }
    addItem(menu, QStringLiteral("Edit Tag…"), [requests, tag] { requests.edit(OrganizeSheet::editing(tag)); });
    // The same depth limit as for brains, measured in the tags' own tree.
    if (mayNestInside(Nesting::Forest(model.tags.get()).depth(tag.id))) {
        addItem(menu, QStringLiteral("New Tag Inside…"),
                [requests, id = tag.id] { requests.edit(OrganizeSheet::newTag(id)); });
    }
    menu.addSeparator();
    addItem(menu, QStringLiteral("Remove Tag…"), [requests, tag] { requests.remove(OrganizeRemoval(tag)); });
}

}  // namespace vevu
