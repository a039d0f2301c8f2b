// The lines under the composer's box: the notice (footnote, forest), the
// mailbox's message (tray symbol) and the error (exclamation symbol), both
// in the accent text colour. Each wraps onto as many lines as it needs; a
// missing or empty text hides its line.
#pragma once

#include <QWidget>

#include <optional>
#include <string>

namespace vevu {

class TextLabel;

class ComposerMessages : public QWidget {
public:
    static constexpr int spacing = 8;

    explicit ComposerMessages(QWidget* parent = nullptr);

    void setMessages(const std::optional<std::string>& notice, const std::optional<std::string>& mailbox,
                     const std::optional<std::string>& error);

    [[nodiscard]] TextLabel& notice() const { return *notice_; }
    [[nodiscard]] QWidget& mailboxLine() const { return *mailboxLine_; }
    [[nodiscard]] TextLabel& mailbox() const { return *mailbox_; }
    [[nodiscard]] QWidget& errorLine() const { return *errorLine_; }
    [[nodiscard]] TextLabel& error() const { return *error_; }

private:
    TextLabel* notice_;
    QWidget* mailboxLine_;
    TextLabel* mailbox_;
    QWidget* errorLine_;
    TextLabel* error_;
};

}  // namespace vevu
