// The sample model the gallery's app screens and these tests build on: a
// signed-in account, and the sample vault opened into the catalog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SampleAppModel.hpp"

namespace vevu {
namespace sample_app_model_tests {

TEST(SampleAppModel, OpensTheSampleVaultIntoTheCatalog) {
    fixtures::SampleAppModel sample;
    EXPECT_FALSE(sample->signedIn.get());
    EXPECT_EQ(sample.clock.nowMillis(), fixtures::SampleAppModel::pinnedMs);

    sample.openSampleVault();
    EXPECT_TRUE(sample->signedIn.get());
    ASSERT_TRUE(sample->account.get());
    EXPECT_EQ(sample->account.get()->email, fixtures::sample::accountEmail);
    EXPECT_TRUE(sample->dek.get());
    EXPECT_EQ(sample->brains->size(), 3u);
    EXPECT_EQ(sample->tags->size(), 2u);
    EXPECT_EQ(sample->people->size(), 1u);
    EXPECT_EQ(sample->todos->size(), 2u);
    std::vector<std::string> titles;
    for (const Note& note : sample->notes.get()) titles.push_back(note.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Plan the offsite", "Groceries for Sunday: lemons, basil, flour",
                                                "Read the chapter on habits before the book club",
                                                "A shared shelf for borrowed tools in the hallway"}));
}

}  // namespace sample_app_model_tests
}  // namespace vevu
