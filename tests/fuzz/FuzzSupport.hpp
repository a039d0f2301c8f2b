// What every fuzz target shares: the pinned zone and locale, a reader that
// turns the fuzzer's bytes into choices, and the check that stops the run
// when an oracle fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The fuzzer's entry point, defined once by each target.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vevu::fuzz {

// Pins the zone and locale the first time it is called, as the tests do, so
// a finding replays the same way on any machine.
void pinEnvironment();

// Stops the process with `what` when `condition` fails: the fuzzer records
// the input as a crash, and the corpus replay fails its test.
void require(bool condition, std::string_view what);

// The input as text, bytes as they are.
[[nodiscard]] inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes choices from the front of the input; once it runs dry every choice
// is 0 and every text empty, so any input is a complete script.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    [[nodiscard]] bool empty() const { return bytes_.empty(); }
    [[nodiscard]] std::uint8_t byte();
    // A number in [0, bound), bound > 0, from up to two bytes.
    [[nodiscard]] std::size_t below(std::size_t bound);
    // A text of a length read first (at most maxLength bytes).
    [[nodiscard]] std::string text(std::size_t maxLength);
    // Whatever is left.
    [[nodiscard]] std::string rest();

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace vevu::fuzz
