/*
 * Shows a file dialog without blocking and passes its outcome to the caller's callback. Accepting,
 * cancelling and being rejected by a later pick() or by the destructor end in the dialog's
 * finished signal, so a single handler answers for them.
 */
#include "Vevu/services/intake/DialogFilePicker.hpp"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include <memory>
#include <utility>

namespace vevu::intake {
namespace {

std::vector<std::filesystem::path> pathsOf(const QStringList& files) {
    std::vector<std::filesystem::path> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files) paths.emplace_back(QFile::encodeName(file).toStdString());
    return paths;
}

}  // namespace

DialogFilePicker::~DialogFilePicker() {
    if (dialog_) dialog_->reject();
}

void DialogFilePicker::pick(Chosen chosen) {
    // A second request while the panel is up answers the first with nothing.
    if (dialog_) dialog_->reject();
    auto* dialog = new QFileDialog(nullptr, pickerTitle);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, pickerAcceptLabel);
    auto answer = std::make_shared<Chosen>(std::move(chosen));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        if (!*answer) return;
        // Emptied before the call, so that a second finished signal, as when the callback itself
        // calls pick() and rejects this dialog again, finds nothing left to answer.
        Chosen once = std::exchange(*answer, nullptr);
        once(result == QDialog::Accepted ? pathsOf(dialog->selectedFiles()) : std::vector<std::filesystem::path>{});
    });
    dialog_ = dialog;
    dialog->open();
}

}  // namespace vevu::intake
