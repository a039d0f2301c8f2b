/*
 * Matches a list of file summaries against the chips already made, by file id. setFiles collects
 * the new order in a local list, reusing the chips it finds in byId_, then drops those whose id
 * did not come up. arrange() refills the layout only when its order differs from shown_. The chips
 * are children of this widget, and both containers merely point at them.
 */
#include "Vevu/screens/thought/ThoughtFiles.hpp"

#include <unordered_set>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/thought/ThoughtFileChip.hpp"
#include "kit/FlowLayout.hpp"

namespace vevu {

ThoughtFiles::ThoughtFiles(AppModel& model, std::vector<AttachmentSummary> files, QWidget* parent)
    : QWidget(parent), model_(model), flow_(new FlowLayout(spacing, this)) {
    flow_->setContentsMargins(0, 0, 0, 0);
    setFiles(std::move(files));
}

ThoughtFileChip* ThoughtFiles::chip(const std::string& fileId) const {
    const auto found = byId_.find(fileId);
    return found == byId_.end() ? nullptr : found->second;
}

void ThoughtFiles::setFiles(std::vector<AttachmentSummary> files) {
    std::vector<ThoughtFileChip*> next;
    next.reserve(files.size());
    std::unordered_set<std::string> seen;
    for (AttachmentSummary& file : files) {
        if (!seen.insert(file.id).second) continue;  // a repeated id shows once
        if (ThoughtFileChip* kept = chip(file.id)) {
            kept->setFile(std::move(file));
            next.push_back(kept);
            continue;
        }
        // Copied before the summary is moved into the chip, as the map key is still needed.
        const std::string id = file.id;
        auto* made = new ThoughtFileChip(
            std::move(file), [this](const std::string& fileId) { (void)model_.openAttachment(fileId); },
            [this](const std::string& fileId) { (void)model_.playAttachment(fileId); }, this);
        byId_.emplace(id, made);
        next.push_back(made);
    }
    for (auto it = byId_.begin(); it != byId_.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        // The chip may be pressed or inside its own click: it goes once
        // that event is over.
        ThoughtFileChip* gone = it->second;
        gone->setDown(false);  // a press on it now ends in no click
        // Taken out now because deletion comes later and arrange() counts the layout's items.
        flow_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
        it = byId_.erase(it);
    }
    shown_ = std::move(next);
    arrange();
}

void ThoughtFiles::arrange() {
    // Going from A, B to A, C leaves one item against two shown, so the row is refilled; dropping
    // B from A, B, C leaves A, C in order and untouched.
    bool inOrder = flow_->count() == static_cast<int>(shown_.size());
    for (int index = 0; inOrder && index < flow_->count(); ++index) {
        inOrder = flow_->itemAt(index)->widget() == shown_[static_cast<std::size_t>(index)];
    }
    if (!inOrder) {
        while (QLayoutItem* item = flow_->takeAt(0)) delete item;
        for (ThoughtFileChip* shown : shown_) flow_->addWidget(shown);
    }
    // Links each chip to the one before it, so focus follows the shown order; none or one needs no
    // link.
    for (std::size_t index = 1; index < shown_.size(); ++index) setTabOrder(shown_[index - 1], shown_[index]);
}

}  // namespace vevu
