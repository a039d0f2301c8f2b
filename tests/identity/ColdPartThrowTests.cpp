// An optimising build moves the unlikely branch of a function, here the throw
// of a refused answer, into a part of its own (`name.cold`, in
// .text.unlikely). The program's unwind tables must cover that part, or the
// throw ends the program instead of reaching its handler, as it did when
// Debian's lld 14 linked the optimised programs. The check matters in the
// optimised test build, which links as the shipped programs do.
#include <gtest/gtest.h>

#include "identity/IdentityClientError.hpp"

namespace vevu {
namespace {

[[gnu::noinline]] double acceptedRevision(int status, double revision) {
    if (status == 409) [[unlikely]] {
        throw IdentityClientError::conflict();
    }
    return revision + 1;
}

TEST(ColdPartThrow, ARefusedAnswerReachesItsHandler) {
    volatile int refused = 409;  // not known when compiling
    try {
        acceptedRevision(refused, 7);
        FAIL() << "the refused answer did not throw";
    } catch (const IdentityClientError& error) {
        EXPECT_EQ(error.kind(), IdentityClientError::Kind::conflict);
    }
    EXPECT_EQ(acceptedRevision(200, 7), 8);
}

}  // namespace
}  // namespace vevu
