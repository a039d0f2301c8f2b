/*
 * Supplies gallery samples for two shared widgets: the button row of a sheet and the notice shown
 * in place of locked content. Each sample pairs a name with a factory that builds a fresh widget
 * at one common sheet width, and the two constants at the end tie each list of samples to its
 * family name.
 */
#include <QWidget>

#include <functional>
#include <memory>

#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::SheetButtons;

constexpr int sheetWidth = 420;

std::unique_ptr<QWidget> bar(const QString& cancelTitle, bool saveDisabled, bool canSave) {
    // Stays an empty std::function unless canSave is set, so the doneOnly sample passes no save
    // action, while saveDisabled passes one together with the disabled flag.
    std::function<void()> save;
    if (canSave) save = [] {};
    auto buttons = std::make_unique<SheetButtons>(
        cancelTitle, saveDisabled, [] {}, save);
    buttons->setFixedWidth(sheetWidth);
    return buttons;
}

vevu::gallery::Samples sheetButtonsSamples() {
    return {
        {"cancelAndSave", [] { return bar(QStringLiteral("Cancel"), false, true); }},
        {"saveDisabled", [] { return bar(QStringLiteral("Cancel"), true, true); }},
        {"doneOnly", [] { return bar(QStringLiteral("Done"), false, false); }},
    };
}

vevu::gallery::Samples lockedNoticeSamples() {
    return {
        {"templates",
         [] {
             auto notice =
                 std::make_unique<vevu::LockedNotice>(QStringLiteral("Unlock Vevu to edit your todo templates."));
             notice->setFixedSize(sheetWidth, 240);
             // Names the base pointer type because the lambda's return type would otherwise be
             // deduced as a pointer to LockedNotice.
             return std::unique_ptr<QWidget>(std::move(notice));
         }},
    };
}

const vevu::gallery::Family sheetButtons("SheetButtons", sheetButtonsSamples);
const vevu::gallery::Family lockedNotice("LockedNotice", lockedNoticeSamples);

}  // namespace
