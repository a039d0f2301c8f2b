/*
 * Replaces the global operator new and delete so that a test can see what a heap block held at the
 * moment it was released. A test creates a ReleasedBlocks, names blocks through watch(), lets them
 * be freed and then asks for the saved bytes. The state is one shared Watch behind a mutex, so
 * only one ReleasedBlocks can be in use at a time.
 */
#include "ReleasedBlocks.hpp"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace vevu::fixtures::heap {
namespace {

constexpr std::size_t slotCount = 16;
constexpr std::size_t keptBytes = 64;

// A null `block` marks a free slot.
struct Slot {
    const void* block = nullptr;
    bool released = false;
    std::size_t length = 0;
    std::array<unsigned char, keptBytes> bytes{};
};

// Plain arrays and a mutex: the hook runs inside operator delete and must
// not allocate.
struct Watch {
    std::mutex lock;
    bool active = false;
    std::array<Slot, slotCount> slots{};
};

Watch& watchState() {
    // Built on first use, so a delete during static initialisation already finds it.
    static Watch watch;
    return watch;
}

void noteRelease(void* block) noexcept {
    if (block == nullptr) return;
    Watch& watch = watchState();
    const std::lock_guard guard(watch.lock);
    if (!watch.active) return;
    for (Slot& slot : watch.slots) {
        // Keeps the first release only: malloc may hand the same address out again.
        if (slot.block != block || slot.released) continue;
        slot.released = true;
        // The usable size can exceed the size requested; at most 64 bytes are kept.
        slot.length = std::min(keptBytes, malloc_usable_size(block));
        std::memcpy(slot.bytes.data(), block, slot.length);
    }
}

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would look like a failure.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void release(void* block) noexcept {
    // Must come before free, after which the block may not be read.
    noteRelease(block);
    std::free(block);
}

}  // namespace

ReleasedBlocks::ReleasedBlocks() {
    Watch& watch = watchState();
    const std::lock_guard guard(watch.lock);
    watch.slots = {};
    watch.active = true;
}

ReleasedBlocks::~ReleasedBlocks() {
    Watch& watch = watchState();
    const std::lock_guard guard(watch.lock);
    watch.active = false;
}

void ReleasedBlocks::watch(const void* block) {
    Watch& watch = watchState();
    const std::lock_guard guard(watch.lock);
    for (Slot& slot : watch.slots) {
        if (slot.block == nullptr) {
            slot.block = block;
            return;
        }
    }
    std::abort();  // more blocks than a test should need
}

std::optional<std::vector<unsigned char>> ReleasedBlocks::releasedBytes(const void* block) const {
    Watch& watch = watchState();
    const std::lock_guard guard(watch.lock);
    for (const Slot& slot : watch.slots) {
        if (slot.block == block && slot.released) {
            // Allocates under the lock, which works because allocate() never takes it.
            return std::vector<unsigned char>(slot.bytes.begin(),
                                              slot.bytes.begin() + static_cast<std::ptrdiff_t>(slot.length));
        }
    }
    return std::nullopt;
}

bool allZero(const std::vector<unsigned char>& bytes) {
    // True for an empty vector too.
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

}  // namespace vevu::fixtures::heap

// The replacements. Array and aligned forms keep the library's own pairs.
void* operator new(std::size_t size) { return vevu::fixtures::heap::allocate(size); }
// Reports failure by returning null, as nothrow callers expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void operator delete(void* block) noexcept { vevu::fixtures::heap::release(block); }
void operator delete(void* block, std::size_t) noexcept { vevu::fixtures::heap::release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { vevu::fixtures::heap::release(block); }
