// The scaling program: how the readers of outside input grow with hostile
// input. Each shape makes an input of about a given size and reads it; the
// program times it at 10 KB, 100 KB and 1 MB and prints the growth per
// tenfold (10x is linear, about 13x is n log n).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::scaling {

struct Shape {
    std::string reader;  // the reader under test
    std::string name;    // what its input looks like
    // An input of about `bytes` bytes.
    std::function<std::string(std::size_t bytes)> make;
    // One reading of `input`, its answer dropped.
    std::function<void(const std::string& input)> read;
};

// Readers of service bodies, stored records, keys, links and local files.
[[nodiscard]] std::vector<Shape> recordShapes();
// Markdown, documents, the editor's text and plain text.
[[nodiscard]] std::vector<Shape> richTextShapes();
// Capture text: the inline syntax, date phrases and the whole build.
[[nodiscard]] std::vector<Shape> captureShapes();
// "@" tokens resolved against as many people; the people an await names.
[[nodiscard]] std::vector<Shape> peopleShapes();
// The file of notifications waiting to fall due.
[[nodiscard]] std::vector<Shape> notificationShapes();
// Loopback requests, whole and trickled; shared-brain lists; hosted-MCP
// records.
[[nodiscard]] std::vector<Shape> inletShapes();
// The app's local vault parts as the files on this computer hold them.
[[nodiscard]] std::vector<Shape> localVaultShapes();
// A later launch's request and arguments; the security key's data.
[[nodiscard]] std::vector<Shape> launchShapes();

// `unit` repeated until the text holds at least `bytes` bytes (and at least
// once).
[[nodiscard]] std::string repeated(std::string_view unit, std::size_t bytes);
// `head`, then `unit` repeated to about `bytes` bytes, then `tail`.
[[nodiscard]] std::string framed(std::string_view head, std::string_view unit, std::size_t bytes,
                                 std::string_view tail);
// The distinct words `stem`0, `stem`1, ... each after `lead` and before a
// space, to about `bytes` bytes.
[[nodiscard]] std::string numbered(std::string_view lead, std::string_view stem, std::size_t bytes);

// Runs `read`, taking a refusal of the input as its answer: most hostile
// inputs are refused, and the time to refuse is what counts. The readers
// refuse with errors of several families, not all of them std::exception.
template <class Read>
void refusedOrRead(Read read) {
    try {
        read();
    } catch (...) {}
}

// Keeps the optimiser from dropping a reading whose answer is unused.
template <class T>
void keep(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace vevu::scaling
