// The desktop's open panel: a file dialog for several existing files (no
// folders, links resolved) with "Attach" as its accept button, opened
// window-modal with open() so the event loop runs on while it is up.
#pragma once

#include <QPointer>
#include <QString>

#include "Vevu/services/intake/FilePicker.hpp"

class QFileDialog;

namespace vevu::intake {

// The panel's title and accept button.
inline const QString pickerTitle = QStringLiteral("Files stay sealed with the vevu.");
inline const QString pickerAcceptLabel = QStringLiteral("Attach");

class DialogFilePicker final : public FilePicker {
public:
    DialogFilePicker() = default;
    DialogFilePicker(const DialogFilePicker&) = delete;
    DialogFilePicker& operator=(const DialogFilePicker&) = delete;
    // Closes a panel still up; its caller hears no files.
    ~DialogFilePicker() override;

    void pick(Chosen chosen) override;

    // The panel while it is up.
    [[nodiscard]] QFileDialog* dialog() const { return dialog_; }

private:
    QPointer<QFileDialog> dialog_;
};

}  // namespace vevu::intake
