// A secure field of the vault screens: a line edit in password echo mode
// with the panel's field look, whose text is read into a SecretString when
// the screen submits it, and wiped when the field goes (the screens keep
// what was typed while they live, so that a refused passphrase can be
// corrected).
#pragma once

#include <QLineEdit>
#include <QString>

#include "platform/crypto/SecretString.hpp"

namespace vevu {

class SecretField : public QLineEdit {
    Q_OBJECT

public:
    explicit SecretField(const QString& placeholder, QWidget* parent = nullptr);
    ~SecretField() override;

    // The text as typed, untrimmed.
    [[nodiscard]] crypto::SecretString secret() const;
};

}  // namespace vevu
