/*
 * Sets up a line edit for secret text and hands that text over as UTF-8 in a SecretString, leaving
 * the field as it was.
 */
#include "Vevu/shell/account/SecretField.hpp"

#include <QByteArray>

#include "Vevu/shell/account/PanelField.hpp"

namespace vevu {

SecretField::SecretField(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    panelField(*this);
}

SecretField::~SecretField() { clear(); }

crypto::SecretString SecretField::secret() const {
    QByteArray bytes = text().toUtf8();
    crypto::SecretString secret(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The view above points into these bytes, so they are zeroed only after the secret is built.
    bytes.fill('\0');
    return secret;
}

}  // namespace vevu
