// The files of a thought as a wrapping row of chips (ThoughtFileChip), 8
// points apart, in the order given; nothing at all for no files. A click on
// a chip opens the file through the model (which fetches it first when it is
// not on this computer, or says it is still on its way); Play plays a
// recording with the model's player.
//
// setFiles keeps the chip of every file that stays (updated in place, so a
// chip under the pointer or the focus survives a download that finishes),
// makes chips for new files and drops the rest. Main thread only.
#pragma once

#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

#include "Vevu/model/state/AttachmentSummary.hpp"

namespace vevu {

class AppModel;
class FlowLayout;
class ThoughtFileChip;

class ThoughtFiles : public QWidget {
public:
    static constexpr double spacing = 8;

    ThoughtFiles(AppModel& model, std::vector<AttachmentSummary> files, QWidget* parent = nullptr);

    void setFiles(std::vector<AttachmentSummary> files);
    [[nodiscard]] const std::vector<ThoughtFileChip*>& chips() const { return shown_; }
    // The chip of a file; null when none shows.
    [[nodiscard]] ThoughtFileChip* chip(const std::string& fileId) const;

private:
    void arrange();

    AppModel& model_;
    FlowLayout* flow_;
    std::vector<ThoughtFileChip*> shown_;
    std::unordered_map<std::string, ThoughtFileChip*> byId_;
};

}  // namespace vevu
