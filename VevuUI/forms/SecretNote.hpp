// A short note marked with one secret's symbol in its colour; the text in
// the secondary style, all in the footnote font.
#pragma once

#include "forms/IconLabel.hpp"
#include "forms/SecretKind.hpp"

namespace vevu {

class SecretNote : public IconLabel {
public:
    SecretNote(SecretKind kind, const QString& text, QWidget* parent = nullptr);

    void setKind(SecretKind kind);
    [[nodiscard]] SecretKind kind() const { return kind_; }

private:
    SecretKind kind_;
};

}  // namespace vevu
