// Painting brain chips, as a sidebar or a column of cards does: 200 chips,
// half with emoji marks and half with dots, into one offscreen picture,
// against drawing only their names in the same run (the least a chip costs).
// Then one mark that is not cached yet, against drawing its emoji alone into
// a picture of the same size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/BrainMarkArt.hpp"
#include "kit/FontSize.hpp"
#include "kit/TokenChip.hpp"
#include "model/Brain.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;

constexpr int chipCount = 200;
const std::array<const char*, 8> emojis{"🧠", "🌱", "📚", "🎸", "🏠", "💼", "🧪", "✈️"};
const std::array<const char*, 6> colors{"#2A9D8F", "#E76F51", "#264653", "#E9C46A", "#8E44AD", "#3A86FF"};

// The chips in rows on one container, as a sidebar holds them.
struct ChipSheet {
    QWidget sheet;
    std::vector<vevu::TokenChip*> chips;

    ChipSheet() {
        for (int i = 0; i < chipCount; ++i) {
            const auto index = static_cast<std::size_t>(i);
            std::optional<std::string> emoji;
            if (i % 2 == 0) emoji = emojis[index / 2 % emojis.size()];
            auto chip =
                vevu::TokenChip::forBrain(vevu::Brain::personal("b" + std::to_string(i), "Brain " + std::to_string(i),
                                                                colors[index % colors.size()], emoji, std::nullopt, 0),
                                          false);
            chip->setParent(&sheet);
            chip->resize(chip->sizeHint());
            chip->move(i % 4 * 120, i / 4 * 28);
            chips.push_back(chip.release());
        }
        sheet.resize(480, chipCount / 4 * 28);
    }
};

// Per chip: the sheet rendered whole, and the chips' names alone drawn at
// the same places, each divided by the number of chips; medians over the
// rounds.
void BM_BrainChipsCached(benchmark::State& state) {
    ChipSheet sheet;
    QImage picture(sheet.sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    sheet.sheet.render(&picture);  // fills the mark cache
    QFont nameFont = sheet.chips.front()->font();
    vevu::setFontPixelSize(nameFont, 10);
    nameFont.setWeight(QFont::Medium);
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        auto start = Clock::now();
        sheet.sheet.render(&picture);
        ours.push_back(secondsSince(start) / chipCount);
        start = Clock::now();
        {
            QPainter painter(&picture);
            painter.setFont(nameFont);
            for (const vevu::TokenChip* chip : sheet.chips) {
                painter.drawText(QRectF(chip->geometry()), Qt::AlignCenter | Qt::TextSingleLine, chip->name());
            }
        }
        bare.push_back(secondsSince(start) / chipCount);
    }
    vevu::bench::setMedianCounters(state, ours, bare);
}

// A 16-point mark at ratio 2 in a colour not drawn before, so nothing is
// cached; the baseline draws the same emoji alone into a picture that size.
void BM_UncachedEmojiMark(benchmark::State& state) {
    unsigned next = 0x102030;
    double ours = 0;
    double bare = 0;
    QFont emojiFont;
    emojiFont.setFamilies({QStringLiteral("Noto Color Emoji")});
    vevu::setFontPixelSize(emojiFont, 0.6 * 16 * 2);
    for (auto _ : state) {
        const std::string color =
            "#" + QString::number(next++ & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')).toStdString();
        auto start = Clock::now();
        benchmark::DoNotOptimize(vevu::brainTilePixmap(vevu::BrainMarkLook::of(color, std::string_view("🧠")), 16,
                                                       vevu::Appearance::light, 2));
        ours += secondsSince(start);
        start = Clock::now();
        QImage alone(32, 32, QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        {
            QPainter painter(&alone);
            painter.setFont(emojiFont);
            painter.drawText(alone.rect(), Qt::AlignCenter, QStringLiteral("🧠"));
        }
        benchmark::DoNotOptimize(alone);
        bare += secondsSince(start);
    }
    vevu::bench::setRatioCounters(state, ours, bare);
}

}  // namespace

BENCHMARK(BM_BrainChipsCached)->Iterations(20);
BENCHMARK(BM_UncachedEmojiMark);
