// The files waiting for the next capture, one PendingChip each in list
// order, 8 points apart, in a row that scrolls sideways (never wraps) and
// shows no scroll bars. With no files the strip is hidden and takes no
// room. A chip's remove button hands its file's id to `onRemove`.
//
// Chips of files that stay are kept across setFiles, so a picture is not
// decoded again when another file comes or goes.
#pragma once

#include <QScrollArea>

#include <functional>
#include <string>
#include <vector>

#include "Vevu/model/state/ComposerFile.hpp"

class QHBoxLayout;

namespace vevu {

class PendingChip;

class PendingStrip : public QScrollArea {
public:
    using Remove = std::function<void(const std::string& id)>;

    explicit PendingStrip(Remove onRemove, QWidget* parent = nullptr);

    void setFiles(std::vector<ComposerFile> files);
    [[nodiscard]] const std::vector<ComposerFile>& files() const { return files_; }
    // The chips in the order shown.
    [[nodiscard]] std::vector<PendingChip*> chips() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    // A vertical wheel scrolls the row sideways.
    void wheelEvent(QWheelEvent* event) override;

private:
    Remove onRemove_;
    std::vector<ComposerFile> files_;
    QWidget* row_;
    QHBoxLayout* layout_;
};

}  // namespace vevu
