/*
 * Puts a secret on the clipboard as one MIME object holding both text and hint.
 */
#include "Vevu/bridge/QtClipboard.hpp"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace vevu {

void QtClipboard::putSecretText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;  // the clipboard takes it over
    data->setText(QString::fromStdString(text));
    data->setData(QString::fromUtf8(kSecretHintFormat.data(), static_cast<qsizetype>(kSecretHintFormat.size())),
                  QByteArray(kSecretHintValue.data(), static_cast<qsizetype>(kSecretHintValue.size())));
    // Set only when both entries are in place, so no clipboard watcher sees the text without its
    // hint.
    clipboard->setMimeData(data);
}

}  // namespace vevu
