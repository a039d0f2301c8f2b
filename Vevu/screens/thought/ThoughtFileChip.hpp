// One file of a thought as a capsule chip: the kind's icon, the name on one
// line (at most 220 points, cut with an ellipsis), whether the file is still
// on its way (a turning ring) or not on this computer (a download mark), and
// for a recording a Play button. A click anywhere but on Play (or Space, or
// the accessible action "Open") opens the file; Play plays the recording and
// opens nothing. Assistive technology reads the chip as a button named
// "Open " and the name, with Play a button of its own.
//
// The chip shows the summary its owner last gave it; both actions reach the
// owner from the event loop, with the id of the file shown when it was
// clicked. Main thread only.
#pragma once

#include <QAbstractButton>

#include <functional>
#include <string>

#include "Vevu/model/state/AttachmentSummary.hpp"
#include "kit/AccessibleControl.hpp"

class QHBoxLayout;

namespace vevu {

class SymbolButton;
class SymbolView;
class TextLabel;

class ThoughtFileChip : public QAbstractButton, public AccessibleControl {
public:
    using Action = std::function<void(const std::string& fileId)>;

    static constexpr int spacing = 8;
    static constexpr int paddingX = 10;
    static constexpr int paddingY = 6;
    static constexpr int nameWidth = 220;
    static constexpr double fillOpacity = 0.1;
    inline static const QString openAction = QStringLiteral("Open");
    inline static const QString absentName = QStringLiteral("Not on this computer yet");
    inline static const QString absentToolTip = QStringLiteral("Not on this computer yet. Click to download.");
    inline static const QString playName = QStringLiteral("Play");
    inline static const QString playToolTip = QStringLiteral("Play the recording");

    // What the availability mark shows.
    enum class Availability { here, downloading, absent };

    ThoughtFileChip(AttachmentSummary file, Action onOpen, Action onPlay, QWidget* parent = nullptr);

    void setFile(AttachmentSummary file);
    [[nodiscard]] const AttachmentSummary& file() const { return file_; }

    [[nodiscard]] static Availability availabilityOf(const AttachmentSummary& file);
    // The kit icon of the file's kind: "photo", "doc" or "waveform".
    [[nodiscard]] static QString kindIcon(const AttachmentSummary& file);

    [[nodiscard]] TextLabel& nameLabel() const { return *name_; }
    [[nodiscard]] SymbolView& kindView() const { return *kind_; }
    // Null while the file is here.
    [[nodiscard]] QWidget* availabilityMark() const { return mark_; }
    // Null unless the file is a recording.
    [[nodiscard]] SymbolButton* playButton() const { return play_; }

    void open();

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFile(const AttachmentSummary* before);
    void showAvailability();
    void showPlay();

    AttachmentSummary file_;
    Action open_;
    Action playAction_;
    QHBoxLayout* row_;
    SymbolView* kind_ = nullptr;
    TextLabel* name_;
    QWidget* mark_ = nullptr;
    SymbolButton* play_ = nullptr;
};

}  // namespace vevu
