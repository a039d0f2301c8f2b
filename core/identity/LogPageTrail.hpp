// The way a read of a record log follows the service's cursors from page to
// page, guarded against a log that never comes to an end: a service that
// hands back a cursor it gave before, or keeps handing out fresh ones,
// would otherwise keep the read going until it is cancelled.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_set>

namespace vevu {

class LogPageTrail {
public:
    // At most `pageLimit` pages are read.
    explicit LogPageTrail(std::size_t pageLimit) noexcept : pageLimit_(pageLimit) {}

    // Takes the cursor of the page just read. False when the read must not
    // follow it: that page was the last the limit allows, or the cursor came
    // back a second time.
    [[nodiscard]] bool follows(std::string_view cursor);

private:
    std::size_t pageLimit_;
    std::size_t pagesRead_ = 0;
    // Hashes of the cursors met, not the cursors: a service could send
    // thousands of long ones. A collision only ends the read early.
    std::unordered_set<std::size_t> cursorsSeen_;
};

}  // namespace vevu
