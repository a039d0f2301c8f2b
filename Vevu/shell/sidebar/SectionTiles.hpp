// The four section tiles at the top of the window sidebar (Today, Todos,
// Stream, Awaits) with their counts. The counts follow the model and are
// worked out again at every turn of the minute, so an await whose check-on
// time comes while nothing else changes raises its tile, and Today rolls
// over at midnight.
#pragma once

#include <QWidget>

#include <array>
#include <vector>

#include "Vevu/model/state/WindowSection.hpp"
#include "Vevu/shell/sidebar/SectionCounts.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;
class MinuteTicker;
class SectionTile;

class SectionTiles : public QWidget {
public:
    explicit SectionTiles(AppModel& model, QWidget* parent = nullptr);

    // The tiles in the order Today, Todos, Stream, Awaits.
    [[nodiscard]] const std::array<SectionTile*, 4>& tiles() const noexcept { return tiles_; }
    [[nodiscard]] SectionTile& tile(WindowSection::Kind kind) const;
    [[nodiscard]] MinuteTicker& ticker() const noexcept { return *ticker_; }
    [[nodiscard]] const SectionCounts& counts() const noexcept { return counts_; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    static constexpr int spacing = 8;

private:
    void recount();
    void showSelection();
    void scheduleRecount();

    AppModel& model_;
    std::array<SectionTile*, 4> tiles_{};
    MinuteTicker* ticker_;
    SectionCounts counts_;
    bool recountPending_ = false;
    std::vector<Observation> observations_;
};

}  // namespace vevu
