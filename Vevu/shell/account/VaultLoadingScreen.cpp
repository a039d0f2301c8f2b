#include "Vevu/shell/account/VaultLoadingScreen.hpp"

#include <QProgressBar>

#include "Vevu/shell/account/AccountLine.hpp"

namespace vevu {

VaultLoadingScreen::VaultLoadingScreen(AppModel& model, QWidget* parent)
    : PanelScreen(QString::fromUtf8(title), QString::fromUtf8(message), parent),
      account_(new AccountLine(model)),
      progress_(new QProgressBar) {
    // No range: Qt shows it as work under way, without an end.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(QStringLiteral("Loading your vault"));
    addContent(account_);
    addContent(progress_);
}

}  // namespace vevu
