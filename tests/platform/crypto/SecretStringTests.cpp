/*
 * Checks that a SecretString wipes its characters before their memory goes back to the heap, and
 * that moving, clearing, cloning and comparing keep the text right. The release tests share one
 * pattern: note the address of a string's buffer while it is alive, watch it, let the string go,
 * then read what the block held when it was freed. The watch must come before the release and the
 * ReleasedBlocks must outlive the string, so the strings live in an inner scope or function. The
 * later tests use no heap hook and look at the string itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReleasedBlocks.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/TextFixtures.hpp"

namespace vevu::crypto {
namespace {

using fixtures::bytesOf;
using fixtures::heap::allZero;
using fixtures::heap::ReleasedBlocks;

// Longer than any small-string buffer, so a plain string holds it on the heap.
constexpr std::string_view kPassphrase = "correct horse battery staple";

// The hook must see what a block held when it was given back; a plain
// string's block still holds its text, so the checks below can fail.
TEST(SecretStringRelease, APlainStringLeavesItsTextInTheReleasedBlock) {
    ReleasedBlocks blocks;
    // Outlives the string because the address serves as the lookup key afterwards; by then it must
    // not be dereferenced.
    const void* block = nullptr;
    {
        const std::string plain(kPassphrase);
        block = plain.data();
        blocks.watch(block);
    }
    const auto released = blocks.releasedBytes(block);
    ASSERT_TRUE(released);
    // The text has 28 characters, so the first eight, "correct ", surely lie within the copied
    // bytes.
    EXPECT_EQ(std::vector<unsigned char>(released->begin(), released->begin() + 8), bytesOf(kPassphrase.substr(0, 8)));
}

TEST(SecretStringRelease, ReleasedBlocksAreZero) {
    struct Case {
        const char* name;
        // Each run adds to watched the blocks that must be released, and its strings die when it
        // returns, so the caller can inspect the blocks right after the call.
        void (*run)(ReleasedBlocks& blocks, std::vector<const void*>& watched);
    };
    const Case cases[] = {
        {"destroyed",
         [](ReleasedBlocks& blocks, std::vector<const void*>& watched) {
             const SecretString secret(kPassphrase);
             watched.push_back(secret.data());
             blocks.watch(secret.data());
         }},
        {"grown: the old block and then the new one",
         [](ReleasedBlocks& blocks, std::vector<const void*>& watched) {
             SecretString secret("abc");
             watched.push_back(secret.data());
             blocks.watch(secret.data());
             // Three characters and forty more make 43. If they still fitted the first block, the
             // address check after the loop would fail, as there would be no old block to inspect.
             for (int i = 0; i < 40; ++i) secret.push_back('x');
             EXPECT_NE(secret.data(), watched.front());
             watched.push_back(secret.data());
             blocks.watch(secret.data());
         }},
        {"assigned over",
         [](ReleasedBlocks& blocks, std::vector<const void*>& watched) {
             SecretString secret(kPassphrase);
             watched.push_back(secret.data());
             blocks.watch(secret.data());
             // Watched on both sides of the assignment: the block held before it and the one held
             // after it must both be released, zeroed, by the time run returns.
             secret = SecretString("another passphrase");
             watched.push_back(secret.data());
             blocks.watch(secret.data());
         }},
        {"moved twice, then destroyed",
         [](ReleasedBlocks& blocks, std::vector<const void*>& watched) {
             SecretString first(kPassphrase);
             watched.push_back(first.data());
             blocks.watch(first.data());
             SecretString second(std::move(first));
             const SecretString third = std::move(second);
             EXPECT_EQ(third.data(), watched.front());  // one block, handed over
         }},
    };
    for (const Case& c : cases) {
        // A fresh one for each case, since the allocator may hand a later case an address that an
        // earlier case released.
        ReleasedBlocks blocks;
        std::vector<const void*> watched;
        c.run(blocks, watched);
        for (const void* block : watched) {
            const auto released = blocks.releasedBytes(block);
            ASSERT_TRUE(released) << c.name;
            EXPECT_TRUE(allZero(*released)) << c.name;
        }
    }
}

TEST(SecretStringRelease, TakingAPlainStringWipesItsBuffer) {
    // On the heap: the block given back is zero.
    ReleasedBlocks blocks;
    const void* block = nullptr;
    {
        std::string plain(kPassphrase);
        block = plain.data();
        blocks.watch(block);
        // The block is released at the closing brace at the latest, so the lookup after the scope
        // finds it whichever of the two strings held it last.
        const SecretString secret(std::move(plain));
        EXPECT_EQ(secret.view(), kPassphrase);
    }
    const auto released = blocks.releasedBytes(block);
    ASSERT_TRUE(released);
    EXPECT_TRUE(allZero(*released));

    // In the string's own small buffer: nothing of the text stays there.
    std::string shortText = "hunter2";
    const SecretString secret(std::move(shortText));
    EXPECT_EQ(secret.view(), "hunter2");
    // Spans the capacity, not the size: a moved-from string may report size zero while its old
    // characters still sit in the buffer.
    const std::string_view buffer(shortText.data(), shortText.capacity());
    EXPECT_EQ(buffer.find_first_not_of('\0'), std::string_view::npos);
}

TEST(SecretString, MovingLeavesTheSourceEmpty) {
    SecretString source("hunter2");
    const SecretString target = std::move(source);
    EXPECT_EQ(target.view(), "hunter2");
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the point of the test
}

TEST(SecretString, ClearWipesTheText) {
    SecretString secret(kPassphrase);
    // Taken before clear() so the wiped characters can be read afterwards. That read relies on
    // clear() keeping the block allocated.
    const char* block = secret.data();
    secret.clear();
    EXPECT_TRUE(secret.empty());
    const std::string_view stale(block, kPassphrase.size());
    EXPECT_EQ(stale.find_first_not_of('\0'), std::string_view::npos);
    // The string stays usable after clear(), and new text starts at the front, not behind the 28
    // wiped characters.
    secret.append("new");
    EXPECT_EQ(secret.view(), "new");
}

TEST(SecretString, ClonesAreIndependent) {
    SecretString original("abc");
    const SecretString copy = original.clone();
    original.append("def");
    EXPECT_EQ(copy.view(), "abc");
    EXPECT_EQ(original.view(), "abcdef");
    // A shared buffer could go unnoticed above if the copy kept its own length of 3, so the
    // addresses are compared too.
    EXPECT_NE(copy.data(), original.data());
}

TEST(SecretString, ComparesWholeTexts) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // The last pair is the same accented letter as one code point (C3 A9) and as "e" with a
    // combining accent (65 CC 81). The bytes differ, so the texts do: nothing is normalized.
    const Case cases[] = {
        {"", "", true},         {"abc", "abc", true}, {"abc", "abd", false},
        {"abc", "abcd", false}, {"abc", "", false},   {"\xC3\xA9", "e\xCC\x81", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecretString(c.a) == SecretString(c.b), c.equal) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace vevu::crypto
