// A look at heap blocks at the moment they are given back.
//
// This test program replaces the global operator new and delete (plain,
// sized and nothrow forms; see ReleasedBlocks.cpp) with malloc and free. While
// a ReleasedBlocks is alive, every block whose address it watches has its
// leading bytes copied when it is released, before free() sees it: what a
// later owner of that memory could have read.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vevu::fixtures::heap {

class ReleasedBlocks {
public:
    ReleasedBlocks();
    ~ReleasedBlocks();
    ReleasedBlocks(const ReleasedBlocks&) = delete;
    ReleasedBlocks& operator=(const ReleasedBlocks&) = delete;

    // Watch the block that starts at `block` (at most a few at a time).
    void watch(const void* block);

    // The leading bytes (up to 64) of the block as it was released; nothing
    // when it has not been released since it was watched.
    [[nodiscard]] std::optional<std::vector<unsigned char>> releasedBytes(const void* block) const;
};

[[nodiscard]] bool allZero(const std::vector<unsigned char>& bytes);

}  // namespace vevu::fixtures::heap
