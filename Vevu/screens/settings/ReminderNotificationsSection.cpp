#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"

#include <QGuiApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/settings/ReminderSectionRules.hpp"
#include "forms/FormSection.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

ReminderNotificationsSection::ReminderNotificationsSection(AppModel& model, NotificationCenter& center,
                                                           ScreenSeams seams, QWidget* parent)
    : QWidget(parent),
      model_(model),
      center_(center),
      seams_(std::move(seams)),
      button_(new QPushButton),
      explanation_(new TextLabel(QString::fromUtf8(reminder_section::deniedExplanation.data()), TextStyle::body)),
      footer_(new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary)),
      redraws_(*this, [this] { drawFooter(); }) {
    setObjectName(QStringLiteral("ReminderNotificationsSection"));
    auto* section = new FormSection(QStringLiteral("Reminders"));
    section->addRow(explanation_);
    section->addRow(button_);
    button_->setObjectName(QStringLiteral("notificationButton"));
    connect(button_, &QPushButton::clicked, this, [this] { buttonClicked(); });
    footer_->setObjectName(QStringLiteral("reminderFooter"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(section);
    layout->addWidget(footer_);

    // What the plan is made of (the account says which shared todos are
    // the user's), and the key that says whether it is locked.
    redraws_.follow(model_.dek);
    redraws_.follow(model_.notes);
    redraws_.follow(model_.todos);
    redraws_.follow(model_.people);
    redraws_.follow(model_.calendarEvents);
    redraws_.follow(model_.sharedBrains);
    redraws_.follow(model_.account);
    drawContent();
    // Drawn whole when made: a page may be drawn before it ever shows.
    drawFooterNow();

    // Coming back from the desktop's settings reads the permission again;
    // a hidden section reads it when it shows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible()) refreshStatus();
    });
}

void ReminderNotificationsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show is the window coming back from being minimized:
    // the activation that comes with it reads the permission.
    if (event->spontaneous()) return;
    refreshStatus();
    if (footerStale_) redraws_.redrawNow();
}

void ReminderNotificationsSection::refreshStatus() {
    center_.authorizationStatus([self = QPointer(this)](AuthorizationStatus status) {
        if (!self) return;
        self->status_ = status;
        self->drawContent();
    });
}

void ReminderNotificationsSection::requestPermission() {
    center_.requestAuthorization(authorizeAlert | authorizeSound | authorizeBadge,
                                 [self = QPointer(this)](bool, const std::optional<NotificationError>&) {
                                     // Whatever the answer, the permission is read
                                     // again and the reminders planned again.
                                     if (!self) return;
                                     self->refreshStatus();
                                     self->model_.syncLocalReminders();
                                 });
}

void ReminderNotificationsSection::openNotificationSettings(const ScreenSeams& seams) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const auto launch = reminder_section::notificationSettings(desktop == nullptr ? "" : desktop);
    if (launch && seams.launchProgram) (void)seams.launchProgram(launch->program, launch->arguments);
}

void ReminderNotificationsSection::buttonClicked() {
    if (reminder_section::content(status_).action == reminder_section::Content::Action::askPermission) {
        requestPermission();
    } else {
        openNotificationSettings(seams_);
    }
}

void ReminderNotificationsSection::drawContent() {
    const reminder_section::Content shown = reminder_section::content(status_);
    explanation_->setVisible(shown.explanation.has_value());
    button_->setText(mnemonicSafe(QString::fromStdString(shown.buttonTitle)));
}

void ReminderNotificationsSection::drawFooter() {
    // The plan walks every note and todo: not for a page nobody sees.
    footerStale_ = !isVisible();
    if (!footerStale_) drawFooterNow();
}

void ReminderNotificationsSection::drawFooterNow() {
    footerStale_ = false;
    const bool locked = !model_.dek->has_value();
    const double now = model_.runtime().clock().nowMillis();
    // Locked, the lists are empty: the footer asks for the unlock instead.
    std::string text;
    if (locked) {
        text = reminder_section::lockedFooter;
    } else {
        ++footerPlans_;
        text = reminder_section::footer(false, model_.localReminderPlan(), now, time::Calendar::current());
    }
    footer_->setText(QString::fromStdString(text));
}

}  // namespace vevu
