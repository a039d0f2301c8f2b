#include "Vevu/bridge/QtShell.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <utility>
#include <vector>

#include "kit/PlainText.hpp"
#include "kit/QtMainExecutor.hpp"

namespace vevu {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// The app's first visible window, if any.
QWidget* firstVisibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow()) return widget;
    }
    return nullptr;
}

}  // namespace

bool QtShell::openAddress(const std::string& address) {
    const QUrl url(qText(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web, mail and phone addresses (a person's contact links) leave
    // from here: anything else (a file or a custom scheme from a note) would
    // start some other program.
    const bool known = scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
    if (!url.isValid() || !known) return false;
    return QDesktopServices::openUrl(url);
}

bool QtShell::openFile(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void QtShell::bringToFront() {
    if (bringToFront_) {
        bringToFront_();
        return;
    }
    if (QWidget* window = firstVisibleWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void QtShell::showAlert(ShellAlert alert, AlertAnswer answer) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, qText(alert.title), qText(alert.text));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> buttons;
    for (const std::string& title : alert.buttons) {
        buttons.push_back(box->addButton(mnemonicSafe(qText(title)), QMessageBox::AcceptRole));
    }
    if (buttons.empty()) buttons.push_back(box->addButton(QMessageBox::Ok));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box->setEscapeButton(buttons.back());

    // The click, or the close that Escape and the window's close button make
    // (Qt reports the escape button for those). The answer leaves the box's
    // own handling first, as the port promises.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answer = std::move(answer)](int) {
        std::size_t chosen = buttons.size() - 1;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (box->clickedButton() == buttons[i]) chosen = i;
        }
        qtMainExecutor()([answer, chosen] { answer(chosen); });
    });
    // Shown, not exec'd: modal for the whole app without a nested event loop,
    // so the model's turns go on while the alert waits.
    box->show();
}

bool QtShell::isActive() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

}  // namespace vevu
