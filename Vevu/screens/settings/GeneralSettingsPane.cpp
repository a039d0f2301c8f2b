/*
 * Builds the general settings and keeps their switches in step with this computer's store and with
 * the model. A flip of the tray switch is written to the store, and both the flip and the store's
 * subscription end in followTraySetting(), where trayShown_ lets only a real change through to the
 * handler. A flip of a vault switch starts a model action instead, and redraw() later sets the
 * switch from the model's snapshot. redraw() runs when the data key, the snapshot or the sign-in
 * changes, and it also adds or removes the signed-in sections.
 */
#include "Vevu/screens/settings/GeneralSettingsPane.hpp"

#include <QVBoxLayout>

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"
#include "Vevu/shell/account/DeleteAccountButton.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "Vevu/shell/windows/GeneralSettings.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "forms/FormSection.hpp"
#include "forms/SwitchRow.hpp"
#include "identity/CaptureHotkey.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int paneMargin = 20;

// Takes the length along, because a string_view need not end in a zero.
QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

TextLabel* note(const QString& text) { return new TextLabel(text, TextStyle::footnote, ColorRole::secondary); }

// The note is read after its toggle.
void describe(SwitchRow& toggle, const QString& note) { toggle.box().setAccessibleDescription(note); }

// The window manager's handler, when there is a manager and it has one.
void tellWindowManager(bool shown) {
    if (VevuWindows* windows = VevuWindows::shared.data(); windows && windows->onMenuBarItemChange)
        windows->onMenuBarItemChange(shown);
}

}  // namespace

QString GeneralSettingsPane::trayNote() {
    return QStringLiteral("When it's off, ") + utf8(CaptureHotkey::label) +
           QStringLiteral(" opens this window instead of the panel.");
}

QString GeneralSettingsPane::webNote(std::string_view webHost) {
    return QStringLiteral("Everything else is in Settings on ") + utf8(webHost) + QStringLiteral(".");
}

GeneralSettingsPane::GeneralSettingsPane(AppModel& model, QWidget* parent)
    : GeneralSettingsPane(model,
                          Parts{.seams = defaultScreenSeams(model), .notifications = nullptr, .menuBarItemChanged = {}},
                          parent) {}

GeneralSettingsPane::GeneralSettingsPane(AppModel& model, Parts parts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      parts_(std::move(parts)),
      sections_(new QVBoxLayout(this)),
      redraws_(*this, [this] { redraw(); }) {
    setObjectName(QStringLiteral("GeneralSettingsPane"));
    setAccessibleName(QStringLiteral("General settings"));
    setFixedWidth(paneWidth);
    // Both defaults are filled in before anything can use them: the reminder section dereferences
    // the centre, and calling an empty std::function would throw.
    if (!parts_.notifications) parts_.notifications = &model_.reminderScheduler().center();
    if (!parts_.menuBarItemChanged) parts_.menuBarItemChanged = tellWindowManager;

    sections_->setContentsMargins(paneMargin, paneMargin, paneMargin, paneMargin);
    sections_->setSpacing(FormColumn::sectionGap);
    // Must come before the first redraw, which sets the switches made here. It also takes place 0
    // in the layout, which the reminder section's fixed place 1 counts on.
    sections_->addWidget(buildFirstSection());

    redraws_.follow(model_.dek);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.follow(model_.signedIn);
    redraws_.redrawNow();
    // The callback is run by the main executor, so it may come up after the pane is gone; the
    // QPointer is then null and nothing happens.
    trayFollowing_ = model_.settings().subscribe(GeneralSettings::showMenuBarItemKey, model_.runtime().mainExecutor(),
                                                 [self = QPointer(this)] {
                                                     if (self) self->followTraySetting();
                                                 });
}

QSize GeneralSettingsPane::sizeHint() const {
    // Wrapped text grows taller as the width shrinks, so the height is asked for at the pane's
    // fixed width when the layout can answer that.
    const int height = sections_->hasHeightForWidth() ? sections_->totalHeightForWidth(paneWidth)
                                                      : sections_->totalSizeHint().height();
    return {paneWidth, height};
}

QWidget* GeneralSettingsPane::buildFirstSection() {
    auto* section = new FormSection;
    // Read before the switch is made, so the starting value counts as already shown and is not
    // handed to the handler.
    trayShown_ = GeneralSettings::showsMenuBarItem(model_.settings());
    tray_ = new SwitchRow(utf8(trayTitle), trayShown_, [this](bool shown) { trayFlipped(shown); });
    tray_->setObjectName(QStringLiteral("trayToggle"));
    describe(*tray_, trayNote());
    // The two vault switches start on only until the constructor's first redraw() puts in the
    // model's values.
    doneAnimation_ = new SwitchRow(utf8(doneAnimationTitle), true,
                                   [this](bool on) { startModelAction(*this, model_, model_.setDoneAnimation(on)); });
    doneAnimation_->setObjectName(QStringLiteral("doneAnimationToggle"));
    autoArchive_ = new SwitchRow(utf8(autoArchiveTitle), true, [this](bool on) {
        startModelAction(*this, model_, model_.setAutoArchiveDoneThoughts(on));
    });
    autoArchive_->setObjectName(QStringLiteral("autoArchiveToggle"));
    const QString web = webNote(model_.identity->endpoints().webOrigin.host());
    describe(*autoArchive_, web);

    section->addRow(tray_);
    section->addRow(note(trayNote()));
    section->addRow(doneAnimation_);
    section->addRow(autoArchive_);
    section->addRow(note(web));
    return section;
}

// The section and the note below it share one wrapper, so that showSignedInSections() can add and
// delete them as one widget.
QWidget* GeneralSettingsPane::buildAccountSection() {
    auto* wrapper = new QWidget;
    wrapper->setObjectName(QStringLiteral("accountSection"));
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* section = new FormSection(QStringLiteral("Account"));
    auto* deleteAccount = new DeleteAccountButton(model_);
    // The note is read after the button.
    deleteAccount->button().setAccessibleDescription(utf8(accountNote));
    section->addRow(deleteAccount);
    layout->addWidget(section);
    layout->addWidget(note(utf8(accountNote)));
    return wrapper;
}

void GeneralSettingsPane::trayFlipped(bool shown) {
    // Stored first, because followTraySetting() reads the value back from the store. Turning the
    // switch off stores false, which differs from trayShown_, so the handler is told once; the
    // subscription's own call then finds both equal and returns.
    model_.settings().set(GeneralSettings::showMenuBarItemKey, shown);
    followTraySetting();
}

void GeneralSettingsPane::followTraySetting() {
    const bool shown = GeneralSettings::showsMenuBarItem(model_.settings());
    if (shown == trayShown_) return;
    // Updated before the switch and the handler are called, so that a call coming back in from
    // either would find nothing changed and stop above.
    trayShown_ = shown;
    tray_->setOn(shown);
    parts_.menuBarItemChanged(shown);
}

void GeneralSettingsPane::redraw() {
    const SnapshotSettings& settings = model_.remoteSnapshot->settings;
    const bool unlocked = model_.dek->has_value();
    // The switches follow the model and not the last click: a flip the model has not taken on is
    // turned back by the next redraw.
    doneAnimation_->setOn(settings.doneAnimation.value_or(true));
    autoArchive_->setOn(settings.autoArchiveDoneThoughts.value_or(true));
    doneAnimation_->setSwitchEnabled(unlocked);
    autoArchive_->setSwitchEnabled(unlocked);
    showSignedInSections(model_.signedIn.get());
}

// Runs on every redraw, not just when the sign-in changes. Sections already in place are therefore
// left alone, which keeps their state through snapshot updates.
void GeneralSettingsPane::showSignedInSections(bool signedIn) {
    // The window takes the pane's new height.
    if (!signedIn) {
        if (!reminders_ && !account_) return;
        // Deleting a widget takes it out of the layout and sets its QPointer to null, which is
        // what the checks here and the header's accessors rely on. Deleting a null pointer does
        // nothing, so one missing section is no problem.
        delete reminders_.data();
        delete account_.data();
        updateGeometry();
        return;
    }
    if (reminders_ && account_) return;
    if (!reminders_) {
        reminders_ = new ReminderNotificationsSection(model_, *parts_.notifications, parts_.seams);
        // Place 1 is right below the first section, while the account section is appended at the
        // end, so the order is the same after each sign-in.
        sections_->insertWidget(1, reminders_);
    }
    if (!account_) {
        account_ = buildAccountSection();
        sections_->addWidget(account_);
    }
    updateGeometry();
}

}  // namespace vevu
