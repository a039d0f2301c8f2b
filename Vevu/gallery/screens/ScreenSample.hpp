// A gallery sample of a screen: the screen over the sample vault, opened, with
// the rows the sample adds seeded as another device would have written them
// (tests/support/VaultSeeds.hpp, the seeders the screens' tests use), at the
// main window's column width unless told. The families of the screens
// (Vevu/gallery/screens/<Area>Gallery.cpp) make their samples with it:
//
//   {"dueToday", [] {
//        return vevu::gallery::screenSample(
//            [](vevu::fixtures::VaultSeeder& seed) { seed.todo("Send the invoice", seed.nowMs()); },
//            [](vevu::AppModel& model) { return std::make_unique<vevu::TodosColumn>(model); });
//    }},
#pragma once

#include <functional>
#include <memory>

#include "Vevu/gallery/AppSample.hpp"
#include "support/VaultSeeds.hpp"

namespace vevu::gallery {

// The width of a list column of the main window.
inline constexpr int screenSampleWidth = 380;

using SeedSample = std::function<void(fixtures::VaultSeeder& seed)>;

// A fresh sample model with the sample vault open, seeded, and the screen
// over it.
[[nodiscard]] inline std::unique_ptr<QWidget> screenSample(const SeedSample& seed, const MakeScreen& make,
                                                           int width = screenSampleWidth) {
    return appSample(
        [&seed](fixtures::SampleAppModel& sample) {
            sample.openSampleVault();
            fixtures::VaultSeeder seeder(sample.model(), fixtures::SampleAppModel::pinnedMs);
            if (seed) seed(seeder);
        },
        make, width);
}

}  // namespace vevu::gallery
