// One file waiting for the next capture: a 56-point thumbnail for a picture
// (cropped to fill its square), else one line with a symbol ("waveform" for
// audio, "doc" for anything else) and "name · size" or "Recording · 0:07";
// a remove button named "Remove <file>" in the top right corner.
//
// A picture is decoded off the main thread (PendingThumbnails); until it is,
// the chip keeps the thumbnail's square, and bytes that are no picture show
// the line instead.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "Vevu/model/state/ComposerFile.hpp"
#include "model/AttachmentKind.hpp"

namespace vevu {

class SymbolButton;

class PendingChip : public QWidget {
public:
    // `onRemove` runs from the event loop after a click on the remove button.
    PendingChip(ComposerFile file, std::function<void()> onRemove, QWidget* parent = nullptr);

    [[nodiscard]] const ComposerFile& file() const { return file_; }
    [[nodiscard]] AttachmentKind kind() const { return kind_; }
    // The text of the line form ("notes.txt · 2 KB", "Recording · 0:07").
    [[nodiscard]] static QString lineText(const ComposerFile& file);

    // The thumbnail shown; none in the line form or while it is decoded.
    [[nodiscard]] const std::optional<QImage>& thumbnail() const { return thumbnail_; }
    [[nodiscard]] bool showsLine() const { return line_ != nullptr; }
    [[nodiscard]] SymbolButton& removeButton() const { return *remove_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showThumbnail(const std::optional<QImage>& thumbnail);
    void showLine();
    void placeRemoveButton();

    ComposerFile file_;
    AttachmentKind kind_;
    std::optional<QImage> thumbnail_;
    QWidget* preview_ = nullptr;
    QWidget* line_ = nullptr;
    SymbolButton* remove_;
};

}  // namespace vevu
