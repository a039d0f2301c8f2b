// The line of notices and errors the panel's account screens place inside
// their content, so that what the app model reports while the user signs in
// or opens the vault appears where the user is looking. Up to three rows, in
// this order, each only while its text is present and not empty, in the
// footnote style and wrapping:
//   1. the model's notice, plain, in the forest colour;
//   2. its mailbox notice after the "tray.full" symbol, in the accent text
//      colour;
//   3. its error after "exclamationmark.circle.fill", in the accent text
//      colour.
// It adds no room of its own: the rows sit 14 points apart, as the screen's
// column does, and without a row the whole line is hidden and takes no
// space. Each row follows its model field and changes only when it does.
//
//   screen.addContent(new Messages(model));
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class MessageRow;

class Messages : public QWidget {
    Q_OBJECT

public:
    explicit Messages(AppModel& model, QWidget* parent = nullptr);
    ~Messages() override;

    // The texts of the rows shown, top to bottom.
    [[nodiscard]] std::vector<QString> shownTexts() const;

    static constexpr const char* mailboxSymbol = "tray.full";
    static constexpr const char* errorSymbol = "exclamationmark.circle.fill";

protected:
    void changeEvent(QEvent* event) override;

private:
    void show(MessageRow& row, const std::optional<std::string>& text);
    void updateVisibility();

    MessageRow* notice_;
    MessageRow* mailbox_;
    MessageRow* error_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
