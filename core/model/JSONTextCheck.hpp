// A plain reading of JSON text, token by token, for the texts the fast
// reader refuses: it finds where such a text stops being JSON (or that it
// nests too deep), and otherwise the numbers that made the fast reader
// refuse it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

struct JSONTextCheck {
    enum class Fault {
        none,     // the text is one JSON document
        invalid,  // the text stops being JSON at `offset`
        tooDeep,  // more than maxDepth arrays and objects open at once
    };
    // A number token, as byte offset and length.
    struct Token {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    Fault fault = Fault::none;
    std::size_t offset = 0;
    // Tokens of numbers beyond the range of a double or integers beyond 64
    // bits, in text order.
    std::vector<Token> wideNumbers;
};

// Reads the text from its start and stops at the first fault, the way a
// reader that builds values as it goes would meet it.
[[nodiscard]] JSONTextCheck checkJSONText(std::string_view text, std::size_t maxDepth);

// The text with every wide number rewritten in place, keeping each token's
// length (spaces fill the rest): a number beyond the range of a double as
// null, an integer beyond 64 bits as the nearest double in exponent form
// ("123456789012345678901234567890" -> "12345678901234568e13" and spaces).
[[nodiscard]] std::string withWideNumbersRewritten(std::string_view text,
                                                   const std::vector<JSONTextCheck::Token>& wideNumbers);

}  // namespace vevu
